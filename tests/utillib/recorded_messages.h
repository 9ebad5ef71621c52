#pragma once
// Records what a library hands to its message handler, as a host program's
// handler would receive it. Register `Handler` with `this` as the user pointer.
#include <cstdint>
#include <string>
#include <vector>

namespace trv_test {

struct RecordedMessages {
    struct Message {
        std::string text, title;
        std::int32_t kind;
    };
    std::vector<Message> got;

    static void Handler(const char* text, const char* title, std::int32_t kind, void* user) {
        static_cast<RecordedMessages*>(user)->got.push_back({text, title, kind});
    }
};

} // namespace trv_test
