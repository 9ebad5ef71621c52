// A text job's charset and its lines and sheets.
#include "shared/codepage.h"
#include "shared/jcode/jcode.h"
#include "tools/k3621-texttopdf/text_pages.h"

#include <gtest/gtest.h>

namespace {

using Sheets = std::vector<trv::TextSheet>;

// Mixes kanji, an ideographic comma, halfwidth katakana and a circled digit, so one string covers
// each case the decoders and Ansi_FromUtf8 must handle.
const std::string kJapanese = "日本語の行、ｶﾀｶﾅ①";  // CP932 holds all (the circled digit is NEC's)

TEST(TextDecode, EachCharsetIsFoundAndDecoded) {
    struct Case {
        const char* name;
        std::string bytes;
        const char* charset;
        std::string text;
    } cases[] = {
        {"ASCII", "Plain text line\n", "UTF-8", "Plain text line\n"},
        {"UTF-8", "English\n" + kJapanese + "\n", "UTF-8", "English\n" + kJapanese + "\n"},
        {"UTF-8 with a byte-order mark", "\xEF\xBB\xBF" + kJapanese, "UTF-8", kJapanese},
        {"UTF-16 as Windows saves it", trv::Iconv_Convert("\xEF\xBB\xBF" "Ab\n" + kJapanese, "UTF-8", "UTF-16LE"), "UTF-16",
         "Ab\n" + kJapanese},
        {"UTF-16 big-endian", trv::Iconv_Convert("\xEF\xBB\xBF" + kJapanese, "UTF-8", "UTF-16BE"), "UTF-16", kJapanese},
        {"Shift_JIS", trv::Ansi_FromUtf8("English\n" + kJapanese + "\n"), "Shift_JIS", "English\n" + kJapanese + "\n"},
        {"EUC-JP", trv::Iconv_Convert("English\n日本語の行\n", "UTF-8", "EUC-JP"), "EUC-JP", "English\n日本語の行\n"},
        {"ISO-2022-JP", trv::Cp50221_Enc("English\n日本語の行\n"), "ISO-2022-JP", "English\n日本語の行\n"},
        // A job cut inside its last character is still UTF-8; the bytes of that character show as "?".
        {"UTF-8 cut short", "日本語の行\xE8\xA1", "UTF-8", "日本語の行??"},
        {"empty", "", "UTF-8", ""},
    };
    for (const Case& c : cases) {
        trv::DecodedText d = trv::Text_Decode(c.bytes);
        EXPECT_EQ(d.charset, c.charset) << c.name;
        EXPECT_EQ(d.text, c.text) << c.name;
        EXPECT_TRUE(trv::U8_Valid(d.text)) << c.name;
    }
}

// Text_Sheets splits text into sheets of lines. A final line ending adds no empty line. A tab goes
// to the next multiple of 8 columns, so "ab" gets 6 spaces and "abcdefgh" at column 8 gets 8; "日本"
// is 4 columns wide and gets 4. A form feed ends a sheet, two in a row leave an empty sheet, and
// trailing ones add none; an empty job is one empty sheet. A backspace removes the previous
// character, or a whole tab, before the next one is written. ESC, DEL and U+0085 are dropped,
// while the printable "[1m" stays.
TEST(TextSheets, LineEndsTabsFormFeedsAndControls) {
    struct Case {
        const char* name;
        std::string text;
        Sheets sheets;
    } cases[] = {
        {"empty job", "", {{}}},
        {"LF, CR LF and CR end lines", "a\nb\r\nc\rd", {{"a", "b", "c", "d"}}},
        {"empty lines are kept", "a\n\n\nb\n", {{"a", "", "", "b"}}},
        {"tab to column 8", "\tx\nab\tx\nabcdefgh\tx", {{"        x", "ab      x", "abcdefgh        x"}}},
        {"wide characters take two columns", "日本\tx\nｶﾅ\tx", {{"日本    x", "ｶﾅ      x"}}},
        {"form feed starts a sheet", "one\n\ftwo\n", {{"one"}, {"two"}}},
        {"form feed inside a line", "one\ftwo", {{"one"}, {"two"}}},
        {"two form feeds leave an empty sheet", "one\n\f\ftwo", {{"one"}, {}, {"two"}}},
        {"form feeds at the end add nothing", "one\n\f\n\f", {{"one"}}},
        {"backspace overstrikes", "N\bNA\bAM\bME\bE\n_\bx", {{"NAME", "x"}}},
        {"backspace takes back a whole tab", "a\t\bb", {{"ab"}}},
        {"other controls are dropped", "a\x01\x1b[1mb\x7f" "c\xc2\x85", {{"a[1mbc"}}},
        {"invalid bytes become question marks", "a\xff" "b", {{"a?b"}}},
    };
    for (const Case& c : cases) EXPECT_EQ(trv::Text_Sheets(c.text), c.sheets) << c.name;
}

// A combining accent takes 0 columns and halfwidth katakana 1; kana, kanji, fullwidth Latin,
// Hangul and a code point beyond U+FFFF each take 2.
TEST(TextSheets, CharColumns) {
    const std::pair<char32_t, int> cases[] = {{U'a', 1}, {U'é', 1}, {U'日', 2}, {U'ア', 2}, {U'ｱ', 1},
                                              {U'Ａ', 2}, {U'\u0301', 0}, {U'한', 2}, {U'\U00020B9F', 2}};
    // The cast prints a failing code point as a number rather than as a raw char32_t.
    for (auto [cp, cols] : cases) EXPECT_EQ(trv::Char_Columns(cp), cols) << static_cast<unsigned>(cp);
}

} // namespace
