/*
 * Checks the shared text helpers against fixed inputs: replacing, tag searching, splitting, file
 * name and URL cleaning, octal and hex decoding, number, date and kana formatting, HTML marking
 * and the clipboard notice. Most tests loop over a table of cases and compare both the returned
 * string and, where the helper takes its argument by reference, the value stored back. Dates and
 * times are checked under a clock pinned by Clock_Fix.
 */
#include "shared/clock.h"
#include "shared/codepage.h"
#include "shared/textutil.h"
#include "shared/ui.h"
#include "shared/variant.h"

#include <gtest/gtest.h>

using namespace trv;

namespace {
using V = std::vector<std::string>;

// 2026-03-04 05:06:07 local time.
std::time_t fixed_moment() {
    std::tm t{};
    // tm_year counts from 1900 and tm_mon from 0, so 126 and 2 give 2026 and March; a tm_isdst of
    // -1 lets mktime decide daylight saving.
    t.tm_year = 126;
    t.tm_mon = 2;
    t.tm_mday = 4;
    t.tm_hour = 5;
    t.tm_min = 6;
    t.tm_sec = 7;
    t.tm_isdst = -1;
    return std::mktime(&t);
}
} // namespace

TEST(TextUtil, ReplaceInBothCompareModes) {
    struct Case {
        std::string text, find, rep;
        int mode;
        std::string out;
        int found;
    } cases[] = {
        {"aAbA", "a", "-", kCompareText, "--b-", 1},
        {"aAbA", "a", "-", kCompareBinary, "-AbA", 1},
        {"ＡＢａ", "ａ", "x", kCompareText, "xＢx", 1},   // full-width letters fold too
        {"Ärger är", "ä", "ae", kCompareText, "aerger aer", 1},
        {"abc", "z", "y", kCompareText, "abc", 0},
        {"abc", "", "y", kCompareText, "abc", 0},
        {"aaa", "aa", "b", kCompareBinary, "ba", 1},
    };
    // Matches are replaced left to right without overlap, so "aaa" with "aa" gives "ba"; found is
    // a 1/0 flag, not a count, and an empty search text changes nothing.
    for (auto c : cases) {
        int found = -1;
        std::string text = c.text;
        EXPECT_EQ(Str_Replace(text, c.find, c.rep, found, c.mode), c.out) << c.text << " " << c.mode;
        EXPECT_EQ(text, c.out) << "stored back";
        EXPECT_EQ(found, c.found) << c.text;
    }
    EXPECT_EQ(Str_Replace("aAbA", "a", "-"), "-AbA") << "the short form compares exactly";
}

TEST(TextUtil, GetTagFindsMarkersInAnyCaseAndReportsPositions) {
    int endpos = 0;
    // endpos comes back as the 1-based position of the end marker: in "x<DATE>2020</DATE>y" the
    // value starts at 8 and "</DATE>" at 12.
    EXPECT_EQ(Str_GetTag("x<DATE>2020</DATE>y", "<date>", "</date>", 1, endpos), "2020");
    EXPECT_EQ(endpos, 12);
    EXPECT_EQ(Str_GetTag("<a></a>", "<a>", "</a>"), "") << "nothing between";
    EXPECT_EQ(Str_GetTag("x<A>val", "<A>", "</A>"), "");
    EXPECT_EQ(Str_GetTag("", "<A>", "</A>"), "");
    // With an empty end marker the rest of the text is the value, and endpos is 5, just after the
    // "=".
    EXPECT_EQ(Str_GetTag("abc=rest", "=", "", 1, endpos), "rest");
    EXPECT_EQ(endpos, 5);
    EXPECT_EQ(Str_GetTag("k1=v1;k2=v2;", "", ";"), "k1=v1") << "empty start marker means the start";
    // Walking a text: the next search starts at the end marker of the last.
    std::string t = "<b>1</b><b>2</b>";
    endpos = 0;
    // The first "</b>" sits at 5, so the second call searches from 5, passes it and finds the
    // "<b>" at 9.
    EXPECT_EQ(Str_GetTag(t, "<b>", "</b>", 1, endpos), "1");
    EXPECT_EQ(Str_GetTag(t, "<b>", "</b>", endpos, endpos), "2");

    EXPECT_EQ(Str_GetTag_Bin("x<A>val", "<A>", "</A>"), "val") << "rest without end marker";
    EXPECT_EQ(Str_GetTag_Bin("x<a>val</a>", "<A>", "</A>"), "") << "exact search";

    std::string cut = "a<!--x-->b<!--Y-->-c<!--open";
    Str_CutTags(cut, "<!--", "-->");
    EXPECT_EQ(cut, "ab-c");
    cut = "p<SCRIPT>x</script>q";
    Str_CutTags(cut, "<script>", "</script>");
    EXPECT_EQ(cut, "pq");
}

TEST(TextUtil, Split2PiecesAndCounts) {
    struct Case {
        std::string text, sep;
        int count;
        V arr;
    } cases[] = {
        {"a/b/", "/", 3, {"a", "b", ""}},
        {"abc", "/", 1, {"abc"}},
        {"", "/", 0, {""}},
        {"l1\r\nl2", "\r\n", 2, {"l1", "l2"}},
        {"aXbxc", "x", 2, {"aXb", "c"}},   // the count uses an exact search
        {"aXb", "x", 1, {"aXb"}},
    };
    for (const auto& c : cases) {
        V arr = {"old", "old"};
        // The count is the number of pieces: a trailing separator adds an empty last piece, so
        // "a/b/" gives 3, while an empty text gives 0 yet leaves one empty element.
        EXPECT_EQ(Str_Split2(arr, c.text, c.sep), c.count) << c.text;
        EXPECT_EQ(arr, c.arr) << c.text;
        EXPECT_EQ(Str_Split2(c.text, c.sep), c.arr) << c.text;
    }
    // The variant is global, so it is reset before the checks to keep it from leaking into later
    // tests.
    Lib_Variant_Set(LibVariant::Mailer);
    V arr = {"old"};
    int n = Str_Split2(arr, "", "/");
    Lib_Variant_Reset();
    EXPECT_EQ(n, 0);
    EXPECT_EQ(arr, V{"old"}) << "the mail sender's form leaves the array for an empty text";
}

TEST(TextUtil, SplitAtSeveralCharactersAndCsvFields) {
    V arr = {"x", "x", "x", "x", "x"};
    int limit = 5;
    // Runs of separator characters count as one and leading ones are skipped; limit comes back as
    // the piece count, and a nonzero limit keeps the array at its size with the unused elements
    // emptied.
    Str_Split(arr, limit, "  a  b,c\r\nd ", " ,\r\n");
    EXPECT_EQ(limit, 4);
    EXPECT_EQ(arr, (V{"a", "b", "c", "d", ""})) << "old elements cleared, array kept";
    limit = 0;
    Str_Split(arr, limit, "a, b", ", ");
    EXPECT_EQ(limit, 2);
    EXPECT_EQ(arr, (V{"a", "b"}));

    struct Case {
        std::string line;
        V fields;
    } cases[] = {
        {"a,b,,c", {"a", "b", "", "c"}},
        {"\"x,y\"tail,z", {"x,y", "z"}},
        {"\"open,end", {"open,end"}},
        {"a,", {"a", ""}},
        {"", {}},
    };
    // A quoted field keeps its commas and loses what follows the closing quote up to the next
    // comma; an unclosed quote takes the rest; an empty line gives no fields.
    for (const auto& c : cases) {
        V f;
        EXPECT_EQ(CSV_Split(f, c.line), static_cast<int>(c.fields.size())) << c.line;
        EXPECT_EQ(f, c.fields) << c.line;
    }
}

TEST(TextUtil, FileNameCleaning) {
    struct Case {
        std::string in;
        int mode;
        std::string out;
    } cases[] = {
        {"a:b c?.PDF", 0, "a：b_c？.pdf"},
        {"a:b c?.pdf", 1, "a：b_c？.PDF"},
        {"noext", 0, "noext."},
        {"\"q\"\r\n x/y ", 2, "q_x／y"},
        {"<a|b>*%;\\", 2, "＜a｜b＞＊％；￥"},
    };
    // Mode 0 lowers the extension and mode 1 raises it, adding a bare dot when there is none; mode
    // 2 leaves the extension and adds no dot. Spaces become underscores, quotes and line breaks
    // go, trailing blanks are trimmed, and reserved ASCII marks become full-width.
    for (const auto& c : cases) {
        std::string name = c.in;
        EXPECT_EQ(FileName_Clean(name, c.mode), c.out) << c.in;
        EXPECT_EQ(name, c.out);
    }
    // Over 128 CP932 bytes: "％" removed and cut to 210 characters; never more
    // than a Linux file name can hold.
    std::string long_name = std::string(100, 'a') + "%%" + std::string(150, 'b');
    EXPECT_EQ(FileName_Clean(long_name, 2), std::string(100, 'a') + std::string(110, 'b'));
    // 300 copies of "日" are 900 UTF-8 bytes; the cut must land on a character boundary so the
    // result stays valid UTF-8.
    std::string jp;
    for (int i = 0; i < 300; ++i) jp += "日";
    std::string cleaned = FileName_Clean(jp, 0);
    EXPECT_LE(cleaned.size(), 255u);
    EXPECT_TRUE(U8_Valid(cleaned));

    struct Last {
        std::string in;
        std::string out;
        std::string caller;
    } lasts[] = {
        {"C:\\Users\\me\\Report A&B.doc", "Report_A＆B.doc", "C:\\Users\\me\\Report A&B.doc"},
        {"/home/me/doc.txt", "doc.txt", "/home/me/doc.txt"},
        {"http://host/page/", "page.", "http://host/page/"},
        {"\"Title\"\r\n", "Title.", "Title"},
        {"\\", "￥.", "\\"},
    };
    // Only the last piece after "\" or "/" is cleaned, a trailing separator dropped first, so
    // ".../page/" gives "page."; the argument is written back with only its quotes and line ends
    // removed.
    for (const auto& c : lasts) {
        std::string t = c.in;
        EXPECT_EQ(FileName_Clean_Last(t, 0), c.out) << c.in;
        EXPECT_EQ(t, c.caller) << c.in;
    }
    EXPECT_EQ(Path_Ext("/a.b/c", 1), "B/C") << "a dot in a folder name";
    EXPECT_EQ(Path_Ext("x.Pdf  ", 0), "pdf");
    EXPECT_EQ(Path_Ext("x.Pdf", 2), "Pdf");
    EXPECT_EQ(Path_Ext("x", 1), "");
}

TEST(TextUtil, UrlEncodeWorksOnCp932Bytes) {
    // Letters, digits and "@*-._" pass and a space becomes "+"; other bytes such as "/" and "&"
    // become %XX of their CP932 value.
    EXPECT_EQ(URL_Encode("a@Z 9*-._"), "a@Z+9*-._");
    EXPECT_EQ(URL_Encode("日"), "%93%FA");
    EXPECT_EQ(URL_Encode("表"), "%95%5C") << "a trail byte that is a backslash";
    EXPECT_EQ(URL_Encode("ｱ/&"), "%B1%2F%26") << "half-width kana is one byte";
    EXPECT_EQ(URL_Fix("Example.com/x", "/"), "http://Example.com/x/");
    EXPECT_EQ(URL_Fix("HTTPS://e.org/", "/"), "HTTPS://e.org/");
}

TEST(TextUtil, OctalEscapesAndHexPairs) {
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
    // A backslash with up to three octal digits becomes that byte only when the value is at least
    // 16, so "\101" gives "A" while "\007" stays; an escaped backslash or parenthesis loses its
    // backslash.
    for (const auto& c : cases) EXPECT_EQ(StrConv_FromOct(c.in), c.out) << c.in;

    // The text is decoded only when it is entirely upper-case hex pairs yielding no control byte;
    // otherwise it comes back unchanged.
    EXPECT_EQ(Hex_Decode("414243"), "ABC");
    EXPECT_EQ(Hex_Decode("93FA"), "日");
    EXPECT_EQ(Hex_Decode("41x2"), "41x2");
    EXPECT_EQ(Hex_Decode("4a"), "4a") << "lower-case digits are not hex here";
    EXPECT_EQ(Hex_Decode("0A41"), "0A41") << "a control byte";
    EXPECT_EQ(Hex_Decode("414"), "414");
}

TEST(TextUtil, NumbersDatesAndTimes) {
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
    // Blanks are trimmed, fractions rounded ("12.5" to 13) and width pads on the left; twelve
    // digits are formatted, but a thirteen-digit value gives an empty string.
    for (auto c : cases) {
        std::string d = c.in;
        EXPECT_EQ(Num_Comma(d, c.width), c.out) << c.in;
    }
    EXPECT_EQ(Num_ZeroPad(42, 5), "00042");
    EXPECT_EQ(Num_ZeroPad(123456, 3), "123456");

    Clock_Fix(fixed_moment());
    EXPECT_EQ(Date_Str("yyyy/mm/dd"), "2026/03/04");
    EXPECT_EQ(Date_Str("YYYYMMDD"), "20260304");
    // Thirty days from March 4 run past March's 31 days and land on April 3.
    EXPECT_EQ(Date_Str("YYYY/MM/DD", 30), "2026/04/03");
    EXPECT_EQ(Date_Str("YYYY/MM/DD", -5), "2026/03/04") << "only days above 0 count";
    EXPECT_EQ(Time_Str("HH:MM:SS"), "05:06:07");
    EXPECT_EQ(Time_Str("HHMMSS"), "050607");
    EXPECT_EQ(Time_Str("HH:MM"), "05:06");
    EXPECT_EQ(Time_Str("hh:nn"), "05:06");
    Clock_Fix(0);
    EXPECT_EQ(App_Version().find_first_not_of("0123456789."), std::string::npos);
    const std::string v = App_Version();
    EXPECT_EQ(std::count(v.begin(), v.end(), '.'), 2) << v;
}

TEST(TextUtil, KanaAndHtml) {
    struct Case {
        std::string in, out;
    } cases[] = {
        {"ｶﾞｷ", "ガキ"},
        {"ﾊﾟﾋﾟﾌﾟﾍﾟﾎﾟ", "パピプペポ"},
        {"ｱｲｳｴｵﾝｦｧｯｰ", "アイウエオンヲァッー"},
        {"ﾞﾟｶﾞﾞ", "゛°ガ゛"},
        {"ABCかな", "ABCかな"},
    };
    // A following voiced or semi-voiced mark joins its half-width letter, a mark with no letter to
    // join becomes a full-width mark, and text that is not half-width kana stays.
    for (auto c : cases) {
        std::string t = c.in;
        EXPECT_EQ(Kana_Full(t), c.out) << c.in;
        EXPECT_EQ(t, c.out);
    }
    std::string h = "<a href=\"x\">&ｶﾞ";
    EXPECT_EQ(Html_Escape(h), "&lt;a href=&quot;x&quot;&gt;&amp;ガ");
    EXPECT_EQ(Html_Escape_BR("a\r\nb<"), "a<BR>b&lt;");

    EXPECT_EQ(Mail_Link("no address"), "");
    // Only the address is linked; the surrounding text and its angle brackets stay, so the
    // brackets end up around the anchor.
    EXPECT_EQ(Mail_Link("a@b.jp"), "<A href=\"mailto:a@b.jp\">a@b.jp</A>");
    EXPECT_EQ(Mail_Link("Name <a@b.jp> x"), "Name <<A href=\"mailto:a@b.jp\">a@b.jp</A>> x");

    std::string out;
    // Only exact-case matches outside tags are marked: the class attribute and "WORD" are left
    // alone.
    Str_ChgHtml_Reverse(out, "<p class=\"Word\">a Word, WORD</p>", "Word");
    EXPECT_EQ(out, "<p class=\"Word\">a <SPAN STYLE=\"BACKGROUND:Blue\"><FONT color=\"white\">Word"
                   "</FONT></SPAN>, WORD</p>");
    Str_ChgHtml_Reverse(out, Ansi_FromUtf8("<b>日本語</b>"), "本");
    EXPECT_EQ(Ansi_ToUtf8(out), "<b>日<SPAN STYLE=\"BACKGROUND:Blue\"><FONT color=\"white\">本</FONT></SPAN>語</b>");
    Str_ChgHtml_Reverse(out, "<b>x</b>", "  ");
    EXPECT_EQ(out, "");
}

TEST(TextUtil, SmallHelpers) {
    // NUL bytes are dropped and the ends trimmed, so " ab\0c \0" becomes "abc".
    EXPECT_EQ(Str_CutNull(std::string(" ab\0c \0", 7)), "abc");
    EXPECT_EQ(Str_AddLast("dir", "/"), "dir/");
    EXPECT_EQ(Str_AddLast("dir/", "/"), "dir/");
    EXPECT_EQ(Str_AddLast("", "/"), "");
    EXPECT_EQ(Utf8_ToStr("日本"), "日本");
    EXPECT_EQ(Utf8_ToStr(""), "");
    EXPECT_EQ(Utf8_ToStr("a\xff" "b"), "a?b");
}

TEST(TextUtil, ClipTextShowsTimedNotice) {
    ScriptedUi ui;
    Ui_Set(&ui);
    int done = 0;
    // The notice reaches the installed ScriptedUi as "title|text", and done comes back as 1.
    Clip_Text("copied", done, 2);
    Ui_Set(nullptr);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(ui.notices, V{"確認|clip copied"});
}
