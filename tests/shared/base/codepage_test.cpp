#include "shared/base/codepage.h"

#include <gtest/gtest.h>

using namespace trv;

TEST(CodePage, RoundTripsJapaneseThroughCp932) {
    struct Case {
        const char* utf8;
        const char* cp932;
    } cases[] = {
        {"abc", "abc"},
        {"日本語", "\x93\xfa\x96\x7b\x8c\xea"},
        {"ｱｲｳ", "\xb1\xb2\xb3"},              // half-width katakana: one byte each
        {"①", "\x87\x40"},                    // a vendor extension of CP932
        {"～", "\x81\x60"},                    // full-width tilde maps to the CP932 wave dash slot
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Ansi_FromUtf8(c.utf8), c.cp932) << c.utf8;
        EXPECT_EQ(Ansi_ToUtf8(c.cp932), c.utf8) << c.utf8;
    }
}

TEST(CodePage, CharacterCp932CannotHoldBecomesQuestionMark) {
    EXPECT_EQ(Ansi_FromUtf8("a😀b"), "a?b");
    EXPECT_EQ(Ansi_FromUtf8("Ω€"), "\x83\xb6?");  // Greek omega fits, the euro sign does not
    EXPECT_EQ(Ansi_FromUtf8("x\xff" "y"), "x?y");   // malformed UTF-8
    EXPECT_EQ(Ansi_ToUtf8("\x81"), "?");            // a lone lead byte
}

TEST(CodePage, ReplacementInAStatefulTargetStandsInAscii) {
    // "日" is held, the emoji is not: the "?" must follow the return to ASCII.
    bool ok = true;
    std::string jis = Iconv_Convert("日😀本", "UTF-8", "ISO-2022-JP", &ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(jis, "\x1b$BF|\x1b(B?\x1b$BK\\\x1b(B");
}

TEST(CodePage, CountsBytesAndCharacters) {
    EXPECT_EQ(Ansi_Len("aあ"), 3u);
    EXPECT_EQ(U8_Len("aあ😀"), 3u);
    EXPECT_EQ(U8_Left("日本語", 2), "日本");
    EXPECT_EQ(U8_Mid("日本語abc", 2, 2), "語a");
    EXPECT_EQ(U8_Mid("日本", 5), "");
}

TEST(CodePage, RecognisesWellFormedUtf8) {
    EXPECT_TRUE(U8_Valid("plain"));
    EXPECT_TRUE(U8_Valid("月次レポート"));
    EXPECT_FALSE(U8_Valid("\x8c\x8e\x8e\x9f"));  // CP932 bytes
    EXPECT_FALSE(U8_Valid("\xc0\xaf"));          // overlong
    EXPECT_FALSE(U8_Valid("\xe3\x81"));          // cut short
}
TEST(CodePage, Utf8ToStrReplacesInvalidSequences) {
    EXPECT_EQ(Utf8_ToStr("日本"), "日本");
    EXPECT_EQ(Utf8_ToStr(""), "");
    EXPECT_EQ(Utf8_ToStr("a\xff" "b"), "a?b");
    // Above U+10FFFF is no character, whatever the system's decoder lets through.
    EXPECT_EQ(Utf8_ToStr("\xf4\x90\x80\x80" "\xf5\x9b\x96\x9e"), "????????");
    // A sequence cut short loses no character after it.
    EXPECT_EQ(Utf8_ToStr("\xe6\x97" "A\xe6\x97\xa5"), "??A日");
    // The replacement is the caller's: mail text takes U+FFFD, once per bad byte.
    EXPECT_EQ(Utf8_Mend("\xe6\x97" "A\xc0", "\xEF\xBF\xBD"), "\uFFFD\uFFFDA\uFFFD");
}
