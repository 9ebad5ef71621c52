// Text laid out as PDF, read back by poppler's tools (pdftotext, pdfinfo,
// pdffonts): the text is there to find, Japanese included, pages break
// where they should and the fonts carry their Unicode maps.
#include "shared/fileops.h"
#include "shared/platform/process.h"
#include "test_util.h"
#include "tools/k3621-texttopdf/text_pdf.h"

#include <gtest/gtest.h>

namespace {

std::string Output(const std::vector<std::string>& argv) {
    trv_test::TempDir t;
    trv::ProcessOptions opt;
    opt.stdin_path = "/dev/null";
    opt.stdout_path = t / "out";
    (void)trv::Process_Run(argv, opt);
    std::string out;
    (void)trv::File_Read_Bytes(t / "out", out);
    return out;
}

class TextPdf : public ::testing::Test {
protected:
    // The sheets as a PDF file; its path.
    std::string Make(const std::vector<trv::TextSheet>& sheets, const trv::PageSetup& page = {},
                     const std::string& title = "Text job") {
        std::string pdf;
        trv::PdfResult r = trv::Text_Pdf(sheets, page, title, [&](const unsigned char* d, unsigned n) {
            pdf.append(reinterpret_cast<const char*>(d), n);
            return true;
        });
        EXPECT_EQ(r.error, "");
        pages_ = r.pages;
        const std::string path = dir_ / ("out" + std::to_string(++count_) + ".pdf");
        EXPECT_EQ(trv::File_Write_All(path, pdf), 0);
        return path;
    }
    static std::string Text(const std::string& pdf) { return Output({"pdftotext", "-enc", "UTF-8", pdf, "-"}); }
    static int Pages(const std::string& pdf) {
        std::string info = Output({"pdfinfo", pdf});
        auto p = info.find("Pages:");
        return p == std::string::npos ? 0 : std::atoi(info.c_str() + p + 6);
    }
    trv_test::TempDir dir_;
    int pages_ = 0, count_ = 0;
};

TEST_F(TextPdf, JapaneseAndEnglishLinesAreSearchableText) {
    std::string pdf = Make({{"Plain text line", "日本語の行とｶﾀｶﾅ", "\tIndented after a tab"}}, {}, "メモ");
    std::string text = Text(pdf);
    EXPECT_NE(text.find("Plain text line"), std::string::npos) << text;
    EXPECT_NE(text.find("日本語の行とｶﾀｶﾅ"), std::string::npos) << text;
    EXPECT_NE(text.find("Indented after a tab"), std::string::npos) << text;
    EXPECT_EQ(Pages(pdf), 1);
    EXPECT_NE(Output({"pdfinfo", pdf}).find("メモ"), std::string::npos);
    // Every font is embedded and has a Unicode map: the "emb" and "uni" columns.
    std::string fonts = Output({"pdffonts", pdf});
    int rows = 0;
    std::size_t at = fonts.find("----\n");
    ASSERT_NE(at, std::string::npos) << fonts;
    for (std::size_t line = at + 5; line < fonts.size(); line = fonts.find('\n', line) + 1) {
        std::string row = fonts.substr(line, fonts.find('\n', line) - line);
        if (row.empty()) break;
        ++rows;
        EXPECT_NE(row.find("yes yes yes"), std::string::npos) << row;
    }
    EXPECT_GT(rows, 0) << fonts;
}

TEST_F(TextPdf, SheetsLongPagesAndLongLines) {
    // Form feeds: three sheets, the middle one empty, give three pages.
    EXPECT_EQ(Pages(Make({{"first"}, {}, {"third"}})), 3);
    EXPECT_EQ(pages_, 3);
    // 6 lines per inch on A4 with 15 mm margins: 63 lines fit, the 64th starts page 2.
    trv::TextSheet lines;
    for (int i = 1; i <= 64; ++i) lines.push_back("line " + std::to_string(i));
    std::string two = Make({lines});
    EXPECT_EQ(Pages(two), 2);
    std::string second = Output({"pdftotext", "-f", "2", "-l", "2", two, "-"});
    EXPECT_NE(second.find("line 64"), std::string::npos) << second;
    EXPECT_EQ(second.find("line 63"), std::string::npos) << second;
    // A line far wider than the page wraps: every word is on the page.
    std::string wide;
    for (int i = 0; i < 300; ++i) wide += "w" + std::to_string(i) + " ";
    std::string text = Text(Make({{wide}}));
    for (const char* w : {"w0 ", "w150 ", "w299"}) EXPECT_NE(text.find(w), std::string::npos) << w;
    // Landscape paper comes out landscape.
    trv::PageSetup land;
    std::swap(land.width, land.height);
    EXPECT_NE(Output({"pdfinfo", Make({{"wide page"}}, land)}).find("842 x 595"), std::string::npos);
}

TEST_F(TextPdf, AWriteThatFailsIsAnError) {
    trv::PdfResult r = trv::Text_Pdf({{"text"}}, {}, "t", [](const unsigned char*, unsigned) { return false; });
    EXPECT_NE(r.error, "");
}

} // namespace
