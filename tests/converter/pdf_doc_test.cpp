// Appending one PDF to another and retitling a PDF, on files Ghostscript made.
#include "conv_fixtures.h"
#include "converter/pdf_doc.h"

#include <gtest/gtest.h>

namespace {

// Writes a PostScript job of `pages` pages to name+".ps" and converts it with Ghostscript. That
// .ps file stays beside the PDF. The captured output must be empty because -q keeps gs quiet when
// it succeeds.
std::string MakePdf(const trv_test::TempDir& d, const std::string& name, int pages) {
    std::string ps = d / (name + ".ps"), pdf = d / name;
    EXPECT_EQ(trv::File_Write_All(ps, conv_test::PsJob("(x)", pages)), 0);
    EXPECT_EQ(conv_test::Capture({"gs", "-q", "-dNOPAUSE", "-dBATCH", "-dSAFER", "-sDEVICE=pdfwrite",
                                  "-sOutputFile=" + pdf, ps}),
              "");
    return pdf;
}

TEST(PdfDoc, AppendsPagesOrLeavesTheTargetAsItWas) {
    trv_test::TempDir d;
    std::string a = MakePdf(d, "a.pdf", 1), b = MakePdf(d, "b.pdf", 2);
    std::string why;
    ASSERT_EQ(trv::Pdf_Append(a, b, why), 0) << why;
    EXPECT_EQ(conv_test::Pages(a), 3);

    // A part that is no PDF: an error, the target untouched, no temporary left.
    std::string before, after, junk = d / "junk.pdf";
    // The text starts like a PDF header but holds no document, so the append must fail on what
    // follows the header.
    ASSERT_EQ(trv::File_Write_All(junk, "%PDF-1.4 not really"), 0);
    // This snapshot is the three-page result of the first append.
    ASSERT_TRUE(trv::File_Read_Bytes(a, before));
    EXPECT_NE(trv::Pdf_Append(a, junk, why), 0);
    EXPECT_FALSE(why.empty());
    ASSERT_TRUE(trv::File_Read_Bytes(a, after));
    EXPECT_EQ(after, before);
    // Only the inputs and their .ps sources may remain; a leftover temporary would add a name
    // here.
    EXPECT_EQ(conv_test::Files(d.str()),
              (std::vector<std::string>{"a.pdf", "a.pdf.ps", "b.pdf", "b.pdf.ps", "junk.pdf"}));
}

TEST(PdfDoc, CopyCarriesTheTitleInUnicode) {
    trv_test::TempDir d;
    std::string in = MakePdf(d, "in.pdf", 2), out = d / "out.pdf";
    std::string why;
    // The parentheses would need escaping in a PostScript string, so they check that the title is
    // passed through intact.
    ASSERT_EQ(trv::Pdf_Copy_Titled(in, out, "月次 (報告)", why), 0) << why;
    EXPECT_EQ(conv_test::Pages(out), 2);
    // Matching through the trailing newline means the title holds nothing more.
    EXPECT_NE(conv_test::Capture({"pdfinfo", out}).find("Title:           月次 (報告)\n"), std::string::npos);
}

} // namespace
