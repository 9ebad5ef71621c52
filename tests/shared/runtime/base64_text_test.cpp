/*
 * Checks both base64 alphabets: raw bytes, plus text helpers that convert through CP932. Encoding
 * and decoding must round-trip. A decode whose input has one character past whole groups must stay
 * in bounds.
 */
#include "shared/runtime/base64_text.h"
#include "tests/shared/shared_env.h"

using namespace trv;

namespace {
class Base64Text : public shared_test::Env {};
} // namespace

TEST_F(Base64Text, BothAlphabetsThroughTheUtilityLibrary) {
    struct Case {
        std::string bytes, standard, variant;
    } cases[] = {
        {"ABC", "QUJD", "QUJD"},
        {"\xfb\xff", "+/8=", "*-8."},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        // Starts non-empty to show that each call replaces the output and does not append,
        // including for empty input.
        std::string out = "stale";
        EXPECT_EQ(Base64_Encode(out, c.bytes), 0);
        EXPECT_EQ(out, c.standard);
        EXPECT_EQ(Base64b_Encode(out, c.bytes), 0);
        EXPECT_EQ(out, c.variant);
        EXPECT_EQ(Base64_Decode(out, c.standard), 0);
        EXPECT_EQ(out, c.bytes) << c.standard;
        EXPECT_EQ(Base64b_Decode(out, c.variant), 0);
        EXPECT_EQ(out, c.bytes) << c.variant;
    }
    EXPECT_EQ(Base64_Encode_STR("日本"), "k/qWew==") << "the text's CP932 bytes";
    EXPECT_EQ(Base64_Decode_str("k/qWew=="), "日本");
}

// Regression: a length one past whole groups made the decoder's last group
// run past the room the wrapper gave it.
TEST_F(Base64Text, InputOnePastWholeGroups) {
    // Five characters are one whole group of four plus one more: the group gives three bytes and
    // the extra character gives one, so the size is 4 and only the first three bytes are checked.
    std::string out;
    EXPECT_EQ(Base64_Decode(out, "QUJDR"), 0);
    EXPECT_EQ(out.substr(0, 3), "ABC");
    EXPECT_EQ(out.size(), 4u);
}
