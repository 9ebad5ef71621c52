// Job titles become file names: every form a driver or filter writes, the
// encoding guess, the length rules and hostile titles.
#include "converter/gs_title.h"
#include "shared/base/clock.h"
#include "shared/base/codepage.h"
#include "shared/platform/paths.h"

#include <cctype>
#include <gtest/gtest.h>

namespace {

// `what` both labels a failure and, made alphanumeric, names the generated test.
struct TitleCase {
    const char* what;
    std::string block;      // the job's first block
    std::string expected;   // the base name
};

// The title line ends in CRLF, so the name must not keep a trailing CR.
std::string job(const std::string& title) { return "%!PS-Adobe-3.0\n%%Title: " + title + "\r\n%%EndComments\n"; }

class TitleName : public ::testing::TestWithParam<TitleCase> {
protected:
    // The program name is the fallback whenever a title yields no usable name.
    void SetUp() override { trv::Program_Name_Set("K3621"); }
};

TEST_P(TitleName, BecomesFileName) {
    // The second argument 0 asks for no date prefix.
    EXPECT_EQ(trv::GsTitle_Name(GetParam().block, 0), GetParam().expected) << GetParam().what;
}

// Four different encodings of the same title must all come out as this UTF-8 text.
const std::string kMonthly = "月次レポート";

INSTANTIATE_TEST_SUITE_P(
    Titles, TitleName,
    ::testing::Values(
        TitleCase{"no title line", "%!PS-Adobe-3.0\nshowpage\n", "K3621"},
        TitleCase{"empty title", job("()"), "K3621"},
        TitleCase{"parenthesised", job("(My Report)"), "My_Report"},
        TitleCase{"document name keeps its extension", job("Sales - report.doc"), "Sales_-_report.doc"},
        TitleCase{"escaped parentheses", job("(a\\(b\\)c)"), "a(b)c"},
        TitleCase{"an escaped backslash separates like a path", job("(a\\\\d)"), "d"},
        TitleCase{"escaped line end is a space, not a folder", job("(x\\012y)"), "x_y"},
        TitleCase{"escaped n, t and an unknown escape", job("(a\\nb\\tc\\qd)"), "a_b_cqd"},
        TitleCase{"one- and two-digit octal codes", job("(\\101\\60\\7)"), "A0"},
        TitleCase{"hex CP932 bytes", job("<8C8E8E9F838C837C815B8367>"), kMonthly},
        TitleCase{"hex with lower-case digits stays text", job("<8c8e>"), "8c8e"},
        TitleCase{"hex pair below 0x20 stays text", job("<0A41>"), "0A41"},
        TitleCase{"octal escapes of UTF-8 bytes (CUPS filters)",
                  job("(\\346\\234\\210\\346\\254\\241\\343\\203\\254\\343\\203\\235\\343\\203\\274\\343\\203\\210)"),
                  kMonthly},
        TitleCase{"raw UTF-8 bytes (Linux applications)", job("(" + kMonthly + ")"), kMonthly},
        TitleCase{"raw CP932 bytes (Windows clients)", job("(" + trv::Ansi_FromUtf8(kMonthly) + ")"), kMonthly},
        TitleCase{"reserved characters", job("(a:b*c?d|e<f>g%h;i)"), "a：b＊c？d｜e＜f＞g％h；i"},
        TitleCase{"path of a document keeps the last part", job("(C:\\\\Docs\\\\plan.txt)"), "plan.txt"},
        TitleCase{"command substitution is only text", job("($(touch x))"), "$(touch_x)"},
        TitleCase{"a NUL byte is dropped", job(std::string("(ab\0cd)", 7)), "abcd"},
        TitleCase{"dots alone name nothing", job("(..)"), "K3621"},
        TitleCase{"dots alone after escapes", job("(\\056\\056\\056)"), "K3621"}),
    [](const auto& info) {
        // gtest accepts only letters, digits and underscores in parameter names, and they must be
        // unique. Every other character becomes "_" and the index is added, so "no title line" at
        // index 0 becomes "no_title_line_0".
        std::string n;
        for (char c : std::string(info.param.what)) n += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return n + "_" + std::to_string(info.index);
    });

TEST(TitleName, ParentFolderWordsStayInsideTheWorkFolder) {
    trv::Program_Name_Set("K3621");
    // Whatever the title, the name holds no "/" and is never empty, so it cannot leave the work
    // folder or name the folder itself.
    for (const char* t : {"(../../etc/passwd)", "(/etc/passwd)", "(..)", "(.)", "(a/../../b)"}) {
        std::string name = trv::GsTitle_Name(job(t), 0);
        EXPECT_EQ(name.find('/'), std::string::npos) << t;
        EXPECT_FALSE(name.empty()) << t;
    }
}

TEST(TitleName, LongTitlesAndTheDatePrefix) {
    trv::Program_Name_Set("K3621");
    std::tm t{};
    t.tm_year = 2024 - 1900, t.tm_mon = 0, t.tm_mday = 31, t.tm_hour = 12;
    // Fixes the clock so that the date prefix is known.
    trv::Clock_Fix(std::mktime(&t));
    std::string long_title(300, 'x');
    // 300 characters are cut to 210 without a prefix. With one, the 11-character "2024_01_31-"
    // plus 209 title characters makes 220.
    EXPECT_EQ(trv::GsTitle_Name(job("(" + long_title + ")"), 0), std::string(210, 'x'));
    EXPECT_EQ(trv::GsTitle_Name(job("(" + long_title + ")"), 1), "2024_01_31-" + std::string(209, 'x'));
    EXPECT_EQ(trv::U8_Len(trv::GsTitle_Name(job("(" + long_title + ")"), 1)), 220u);
    EXPECT_EQ(trv::GsTitle_Name(job("(a)"), 1), "2024_01_31-a");
    // Japanese names stop at whole characters and leave room in Linux's 255-byte names.
    std::string kana;
    for (int i = 0; i < 300; ++i) kana += "あ";
    // Each "あ" is three UTF-8 bytes. The cut must fall between characters and keep the name within
    // 230 bytes.
    std::string name = trv::GsTitle_Name(job("(" + kana + ")"), 1);
    EXPECT_LE(name.size(), 230u);
    EXPECT_TRUE(trv::U8_Valid(name));
    EXPECT_EQ(name.rfind("2024_01_31-あ", 0), 0u);
    trv::Clock_Fix(0);
}

// The title CUPS gives the job (the application's document name, `lp -t`)
// comes first; "%%Title:" only when CUPS has none of its own.
TEST(TitleName, TheTitleFromCupsComesFirst) {
    // The third argument is the CUPS title. An empty one, "Untitled" and "(stdin)" fall back to
    // %%Title. Its text is not read as PostScript, so parentheses stay and backslashes act only as
    // folder separators.
    trv::Program_Name_Set("K3621");
    const std::string enscript = job("(Enscript Output)");
    struct {
        const char* cups;
        const char* expected;
    } cases[] = {
        {"Quarterly report", "Quarterly_report"},
        {"", "Enscript_Output"},
        {"Untitled", "Enscript_Output"},
        {"(stdin)", "Enscript_Output"},
        {"(Kept as written)", "(Kept_as_written)"},
        {"月次レポート", "月次レポート"},
        {"..", "K3621"},
        {"a\nb", "a_b"},                     // a line end is a space
        {"C:\\Docs\\plan.doc", "plan.doc"},  // no PostScript escapes here: a Windows path's folders go
    };
    for (const auto& c : cases) EXPECT_EQ(trv::GsTitle_Name(enscript, 0, c.cups), c.expected) << c.cups;
}

// The PDF's Title: UTF-16BE with its byte-order mark, in hex, whatever the title holds.
TEST(TitleName, PdfmarkCarriesTheTitleAsUtf16) {
    // The hex form needs no escaping of the parenthesis. A four-byte UTF-8 sequence becomes two
    // UTF-16 units, and a byte that is not valid UTF-8 becomes U+FFFD.
    EXPECT_EQ(trv::GsTitle_Pdfmark("a(b"), "[ /Title <FEFF006100280062> /DOCINFO pdfmark");
    EXPECT_EQ(trv::GsTitle_Pdfmark("月"), "[ /Title <FEFF6708> /DOCINFO pdfmark");
    EXPECT_EQ(trv::GsTitle_Pdfmark("\xF0\x9F\x98\x80"), "[ /Title <FEFFD83DDE00> /DOCINFO pdfmark");
    EXPECT_EQ(trv::GsTitle_Pdfmark("\xFF>"), "[ /Title <FEFFFFFD003E> /DOCINFO pdfmark");
}

TEST(TitleName, OnlyTheFirstTitleLineOfTheBlockCounts) {
    // Only the first %%Title line counts. Spaces around its value are trimmed, a value without a
    // line end is still taken, and a block without the line gives an empty result.
    EXPECT_EQ(trv::GsTitle_Raw("%%Title:   (One)  \n%%Title: (Two)\n"), "(One)");
    EXPECT_EQ(trv::GsTitle_Raw("%%Title: (cut"), "(cut");
    EXPECT_EQ(trv::GsTitle_Raw("%%Creator: x\n"), "");
}

} // namespace
