/*
 * Pins the clock with Clock_Fix to one local moment. It then checks Date_Str and Time_Str with
 * upper- and lower-case patterns and with a day offset.
 */
#include "shared/base/clock.h"
#include "shared/base/clock_format.h"
#include "tests/shared/shared_env.h"

using namespace trv;

TEST(ClockFormat, DatesAndTimesOfThePinnedClock) {
    Clock_Fix(shared_test::Local_Moment(2026, 3, 4, 5, 6, 7));
    EXPECT_EQ(Date_Str("yyyy/mm/dd"), "2026/03/04");
    EXPECT_EQ(Date_Str("YYYYMMDD"), "20260304");
    // March 4 plus 30 days: 27 days reach March 31, and 3 more reach April 3.
    EXPECT_EQ(Date_Str("YYYY/MM/DD", 30), "2026/04/03");
    EXPECT_EQ(Date_Str("YYYY/MM/DD", -5), "2026/03/04") << "only days above 0 count";
    EXPECT_EQ(Time_Str("HH:MM:SS"), "05:06:07");
    EXPECT_EQ(Time_Str("HHMMSS"), "050607");
    EXPECT_EQ(Time_Str("HH:MM"), "05:06");
    EXPECT_EQ(Time_Str("hh:nn"), "05:06");
    Clock_Fix(0);
}
