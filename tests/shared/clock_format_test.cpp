/*
 * Tests date and time formatting against a clock pinned with Clock_Fix, so the results do not
 * depend on when the tests run. The format letters are taken in either case, and the test passes 0
 * to Clock_Fix at the end.
 */
#include "shared/clock.h"
#include "shared/clock_format.h"

#include <gtest/gtest.h>

using namespace trv;

namespace {

// 2026-03-04 05:06:07 local time.
std::time_t fixed_moment() {
    std::tm t{};
    // tm_year counts from 1900 and tm_mon from 0.
    t.tm_year = 126;
    t.tm_mon = 2;
    t.tm_mday = 4;
    t.tm_hour = 5;
    t.tm_min = 6;
    t.tm_sec = 7;
    // -1 lets mktime work out daylight saving for the local time zone.
    t.tm_isdst = -1;
    return std::mktime(&t);
}
} // namespace

TEST(ClockFormat, DatesAndTimesOfThePinnedClock) {
    Clock_Fix(fixed_moment());
    EXPECT_EQ(Date_Str("yyyy/mm/dd"), "2026/03/04");
    EXPECT_EQ(Date_Str("YYYYMMDD"), "20260304");
    // Adding 30 days goes past the end of the month into the next one.
    EXPECT_EQ(Date_Str("YYYY/MM/DD", 30), "2026/04/03");
    EXPECT_EQ(Date_Str("YYYY/MM/DD", -5), "2026/03/04") << "only days above 0 count";
    EXPECT_EQ(Time_Str("HH:MM:SS"), "05:06:07");
    EXPECT_EQ(Time_Str("HHMMSS"), "050607");
    EXPECT_EQ(Time_Str("HH:MM"), "05:06");
    EXPECT_EQ(Time_Str("hh:nn"), "05:06");
    Clock_Fix(0);
}
