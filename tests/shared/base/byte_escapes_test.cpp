/*
 * Checks StrConv_FromOct, which turns backslash escapes into bytes, and Hex_Decode, which turns
 * upper-case hex pairs into bytes. In the cases shown, input that is not accepted comes back
 * unchanged.
 */
#include "shared/base/byte_escapes.h"

#include <gtest/gtest.h>

using namespace trv;

TEST(ByteEscapes, OctalEscapesAndHexPairs) {
    struct Case {
        std::string in, out;
    } cases[] = {
        {"a\\\\b\\(c\\)", "a\\b(c)"},
        {"\\101\\102", "AB"},
        {"\\007x", "\\007x"},       // below 16 stays
        {"\\089", "\\089"},         // 8 ends the octal digits: 0
        {"\\223\\372", "日"},       // CP932 bytes 0x93 0xFA
        {"\\n\\", "\\n\\"},
    };
    for (const auto& c : cases) EXPECT_EQ(StrConv_FromOct(c.in), c.out) << c.in;

    EXPECT_EQ(Hex_Decode("414243"), "ABC");
    EXPECT_EQ(Hex_Decode("93FA"), "日");
    EXPECT_EQ(Hex_Decode("41x2"), "41x2");
    EXPECT_EQ(Hex_Decode("4a"), "4a") << "lower-case digits are not hex here";
    EXPECT_EQ(Hex_Decode("0A41"), "0A41") << "a control byte";
    EXPECT_EQ(Hex_Decode("414"), "414");
}
