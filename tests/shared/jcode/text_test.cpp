/*
 * Checks the Japanese text helpers one function at a time, mostly through case tables: UTF-8
 * decoding and the multi-sequence check, code-page encode and decode round trips, MIME encoded
 * words in JIS and UTF-8, quoted-printable decoding, and picking a save type from meta or
 * Content-Type text. The malformed quoted-printable test points the log folder at a temporary
 * folder, reads the error log back, and then sets the folder to empty again so later tests do not
 * log there.
 */
#include "shared/base/codepage.h"
#include "shared/files/fileops.h"
#include "shared/jcode/internal.h"
#include "shared/jcode/jcode.h"
#include "shared/runtime/log.h"
#include "test_util.h"

#include <gtest/gtest.h>

using namespace trv;

TEST(JcodeUtf8, DecodesTheBasicPlaneAndReplacesEverythingElse) {
    struct Case {
        const char* what;
        std::string in, replacement, out;
    } cases[] = {
        {"ASCII and kana", "a\xE3\x81\x82\xC3\xA9", "?", "aあé"},
        {"byte-order mark kept", "\xEF\xBB\xBFx", "", "\xEF\xBB\xBFx"},
        {"four-byte sequence", "a\xF0\x9F\x98\x80" "b", "?", "a????b"},
        {"dropped with empty replacement", "a\xF0\x9F\x98\x80" "b", "", "ab"},
        {"stray continuation", "\x80x", "<>", "<>x"},
        {"C0 and C1 leads", "\xC0\xAF\xC1\xBF", "?", "????"},
        {"overlong three-byte slash", "\xE0\x80\xAF", "?", "???"},
        {"surrogate half", "\xED\xA0\x80", "?", "???"},
        {"cut sequence at the end", "ok\xE3\x81", "?", "ok??"},
    };
    // Each byte of a rejected sequence gets its own copy of the replacement. So the four-byte
    // emoji becomes four '?', a cut two-byte tail becomes two, and an empty replacement drops them
    // all.
    for (const auto& c : cases) EXPECT_EQ(Utf8_Dec(c.in, c.replacement), c.out) << c.what;
    std::string bytes;
    // The return is the byte count: 1 for 'a', 3 for あ and 4 for the emoji, 8 in all. The encoder
    // therefore writes characters beyond the basic plane even though the decoder replaces them.
    EXPECT_EQ(Utf8_Enc("aあ😀", bytes), 8);
    EXPECT_EQ(bytes, "aあ😀");
}

TEST(JcodeUtf8, CheckWantsMoreThanOneWellFormedSequence) {
    struct Case {
        std::string bytes;
        std::size_t count;
        bool expected;
    } cases[] = {
        {"あい", 6, true},
        {"aあ", 4, false},                      // only one multi-byte sequence
        {"plain", 5, false},
        {"あ\x80い", 7, false},                 // stray continuation byte
        {"あい", 5, false},                     // second sequence cut by the count: check ends
        {"あいう", 100, true},                  // count beyond the array
        {"\xF8\x88\x80\x80\x80\xC2\xA9", 7, true},  // five-byte lead as the old rule allows
        {"\xE3\x81" "a\xE3\x81\x82", 7, false}, // bad continuation
        {"\xFE\xC2\xA9\xC2\xA9", 5, false},
    };
    // Only the first count bytes are looked at, and a count past the end stops at the end. True
    // needs at least two multi-byte sequences with nothing malformed in that range.
    for (const auto& c : cases) EXPECT_EQ(Utf8_Chk(c.bytes, c.count), c.expected) << c.bytes;
}

TEST(JcodeCodePages, IsoFramingOfCp932) {
    struct Case {
        int cp;
        const char* text;
        std::string bytes;
    } cases[] = {
        {kCp932, "漢ｱ", "\x8A\xBF\xB1"},
        {kCp50221, "a漢字ｱｲb", "a\x1B$B4A;z\x1B(I12\x1B(Bb"},
        {kCp50220, "ｱﾞ", "\x1B$B%\"!+\x1B(B"},          // half-width kana widened one by one
        {kCp50221, "①髙", "\x1B$B-!|b\x1B(B"},         // NEC row 13; IBM kanji as its NEC-selected code
        {kCp50221, "ⅰ￢∵", "\x1B$B|q\"L\"h\x1B(B"},     // IBM codes map to rows 92 and 2
        {kCp50221, "～－", "\x1B$B!A!]\x1B(B"},          // the code page's own Unicode mapping
        {kCp50221, "€", "?"},
        {kCpUtf7, "日本", "+ZeVnLA-"},
        {kCpUtf8, "日本", "日本"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CodePage_Enc(c.text, c.cp), c.bytes) << c.cp << " " << c.text;
        // Only exact encodings are decoded back. '?' marks a character the code page cannot hold,
        // and CP50220 widens half-width kana, so neither of these makes the round trip.
        if (c.bytes != "?" && c.cp != kCp50220) {
            EXPECT_EQ(CodePage_Dec(c.bytes, c.cp), c.text) << c.cp << " " << c.text;
        }
    }
    // The decoder takes the other ISO-2022-JP designations and shifts too.
    EXPECT_EQ(Cp50221_Dec("\x1B$@4A\x1B(Jx\x0E" "1\x0F" "y\x1B$(D\"/\x1B(B"), "漢xｱy?");
    // A byte that cannot start UTF-8 becomes a single '?', and decoding goes on with the next
    // byte.
    EXPECT_EQ(CpUtf8_Dec("a\xFF" "b"), "a?b");
}

TEST(JcodeMime, EncodesAndDecodesJisWords) {
    EXPECT_EQ(Mime_Jis_Enc(""), "");
    std::string word = Mime_Jis_Enc("会議ｱ");
    // The word carries the JIS bytes, escape sequences included, in base64 under B encoding; the
    // closing '=' is base64 padding.
    EXPECT_EQ(word, "=?iso-2022-jp?B?GyRCMnE1RBsoSTEbKEI=?=");
    // Our JIS decoder reads ESC ( I, so the word comes back whole.
    EXPECT_EQ(Mime_Jis_Dec("Subject: " + word + " tail"), "会議ｱ");
    EXPECT_EQ(Mime_Jis_Dec("=?ISO-2022-JP?b?GyRCJEYkOSRIGyhC?= =?iso-2022-jp?B?GyRCMnFEahsoQg==?="), "てすと");
    EXPECT_EQ(Mime_Jis_Dec("no words here"), "no words here");
    // An empty encoded word decodes to nothing; it is not kept as literal text.
    EXPECT_EQ(Mime_Jis_Dec("=?iso-2022-jp?B?" "?="), "");
}

TEST(JcodeMime, Utf8WordsAreJoinedAndOtherTextDropped) {
    // "日本" and "語" in two words separated by CR LF and a blank.
    EXPECT_EQ(Mime_Utf8_Dec("=?UTF-8?B?5pel5pys?=\r\n =?utf-8?B?6Kqe?="), "日本語");
    // Once any word is present, the text around it is dropped; a header with no word comes back
    // unchanged, as the next line shows.
    EXPECT_EQ(Mime_Utf8_Dec("Re: =?utf-8?B?5pel5pys?= (2)"), "日本");
    EXPECT_EQ(Mime_Utf8_Dec("plain subject"), "plain subject");
    EXPECT_EQ(Mime_Utf8_Dec(""), "");
    EXPECT_EQ(Mime_Utf8_Dec("=?utf-8?B?5pel5pys"), "日本");  // an unterminated word runs to the end
}

TEST(JcodeQp, DecodesPairsAndSoftBreaks) {
    struct Case {
        const char* what;
        std::string text, bytes;
    } cases[] = {
        {"encoded equals and soft break", "a=3Db=\r\nc", "a=bc"},
        {"soft break with a bare LF", "ab=\ncd", "abcd"},
        {"lower-case hex", "=e3=81=82", "\xE3\x81\x82"},
        {"text taken as CP932", "あ=20", "\x82\xA0 "},
        {"empty", "", ""},
    };
    for (const auto& c : cases) {
        // out starts non-empty to show that QP_Dec replaces its output rather than appending to
        // it; the return value is the decoded length.
        std::string out = "stale";
        EXPECT_EQ(QP_Dec(out, c.text), static_cast<long>(c.bytes.size())) << c.what;
        EXPECT_EQ(out, c.bytes) << c.what;
    }
}

TEST(JcodeQp, MalformedPairIsKeptAndReported) {
    trv_test::TempDir dir;
    Log_Folder_Set(dir.str());
    std::string out;
    // The bad pair "=ZZ" and the cut "=4" at the end are copied through as they stand, so the
    // length stays 7.
    EXPECT_EQ(QP_Dec(out, "x=ZZy=4"), 7);
    EXPECT_EQ(out, "x=ZZy=4");
    std::string log;
    ASSERT_TRUE(File_Read_Bytes(Log_Err_Path(), log));
    EXPECT_NE(log.find("QP_Dec"), std::string::npos);
    EXPECT_NE(log.find("ERR_No = 13"), std::string::npos);
    // Setting the folder back to empty keeps later tests from writing into this test's temporary
    // folder after it is removed.
    Log_Folder_Set("");
    std::size_t bad = 0;
    // The out parameter gets the offset of the offending '='; in "ab=" that is index 2, and the
    // text comes back unchanged.
    EXPECT_EQ(jcode::Qp_Decode("ab=", &bad), "ab=");
    EXPECT_EQ(bad, 2u);
}

TEST(JcodeSaveTypeChk, FindsTheNamedCharset) {
    struct Case {
        const char* text;
        const char* dflt;
        const char* expected;
    } cases[] = {
        {"<p>no header</p>", "", "SJIS"},
        {"<p>no header</p>", "EUC", "EUC"},
        {"<meta http-equiv=\"Content-Type\" content=\"text/html; charset=EUC-JP\">", "", "EUC"},
        {"<meta content=\"text/html; CHARSET=shift_jis\">", "", "SJIS"},
        {"<meta charset=\"utf-8\">", "SJIS", "UTF8"},
        {"<meta charset=\"iso-2022-jp\">", "SJIS", "JIS"},
        {"Content-Type: text/plain; charset=ISO-2022-JP", "", "JIS"},  // no ">": to the end
        {"<meta http-equiv=Content-Type content=text/html>", "UTF8", "UTF8"},
        {"<meta charset=x-unknown><meta http-equiv=Content-Type content=\"text/html;euc\">", "", "EUC"},
        {"<meta charset=\"ISO-2022-JP\"><meta http-equiv=Content-Type content=\"euc\">", "", "JIS"},
    };
    // The first charset name that is recognised wins, and an unknown name is passed over. With no
    // name found, the default is used, and an empty default gives SJIS.
    for (const auto& c : cases) EXPECT_EQ(Save_Type_Chk(c.text, c.dflt), c.expected) << c.text;
}
