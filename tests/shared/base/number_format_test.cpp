/*
 * Tests Num_Comma, which trims, rounds to a whole number (12.5 gives 13), adds thousands commas
 * and right-pads to a width. The 13-digit case gives an empty string. Num_ZeroPad pads with zeros
 * but does not cut a longer number.
 */
#include "shared/base/number_format.h"

#include <gtest/gtest.h>

using namespace trv;

TEST(NumberFormat, CommasRoundingAndPadding) {
    struct Case {
        std::string in;
        int width;
        std::string out;
    } cases[] = {
        {" 1234567 ", 0, "1,234,567"},
        {"123", 6, "   123"},
        {"-123456", 0, "-123,456"},
        {"999999999999", 0, "999,999,999,999"},
        {"1000000000000", 0, ""},
        {"0", 3, "  0"},
        {"12.5", 0, "13"},
    };
    for (auto c : cases) {
        std::string d = c.in;
        EXPECT_EQ(Num_Comma(d, c.width), c.out) << c.in;
    }
    EXPECT_EQ(Num_ZeroPad(42, 5), "00042");
    EXPECT_EQ(Num_ZeroPad(123456, 3), "123456");
}
