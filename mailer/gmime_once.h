#pragma once
// GMime is set up once per process before any of its parsers runs.
#include <gmime/gmime.h>

namespace trv {

inline void Gmime_Once() {
    static const bool done = [] {
        g_mime_init();
        return true;
    }();
    (void)done;
}

} // namespace trv
