/*
 * Gives local time from the system clock, or the moment Clock_Fix pinned while that value is
 * non-zero.
 */
#include "shared/base/clock.h"

namespace trv {

static std::time_t g_fixed = 0;

std::tm Clock_Now() {
    std::time_t t = g_fixed ? g_fixed : std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    return tm;
}

void Clock_Fix(std::time_t t) { g_fixed = t; }

} // namespace trv
