/*
 * Keeps one process-wide FaxState, made on first use, stores each formatted diagnostic as its last
 * message, and reads local time from its clock.
 */
#include "fax_state.h"

#include <cstdarg>
#include <cstdio>

namespace trv::fax {

FaxState& State() {
    static FaxState s;
    return s;
}

void Diag(const char* fmt, ...) {
    char buf[1024];
    va_list ap;
    va_start(ap, fmt);
    std::vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    State().last_message = buf;
}

std::tm Fax_Now() {
    // A nonzero fixed_time replaces the system clock.
    std::time_t t = State().fixed_time ? State().fixed_time : std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    return tm;
}

} // namespace trv::fax
