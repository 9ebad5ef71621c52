// Page extraction of the current output: ranges, the protected-output retry,
// and saving the extracted pages over the output.
#include "conv_fixtures.h"
#include "converter/page_extract.h"
#include "converter/pdf_concat.h"
#include "pdf_fixtures.h"
#include "shared/session/identity.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace trv;
using pdf_test::MakePdf;
using pdf_test::PageTexts;

namespace {

class PageExtract : public pdf_test::WorkTest {
protected:
    void SetUp() override {
        WorkTest::SetUp();
        MakePdf(work + "Doc.PDF", 6, "D");
    }
};

TEST_F(PageExtract, RangesOfTheLists) {
    struct Case {
        const char* first;
        const char* last;
        const char* used_last;
        const char* result;
        const char* pages;
    } cases[] = {
        {"2", "4", "4", "OK", "D2|D3|D4|"},
        {"5", "3", "5", "OK", "D5|"},           // last before first: one page
        {"5", "20", "20", "OK", "D5|D6|"},      // lists go to 20; the document ends earlier
        {"7", "9", "9", "NG", ""},              // no such page: nothing written
        {"0", "2", "2", "NG", ""},              // pages count from 1
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.first) + "-" + c.last);
        PageExtraction x = Page_Extract(work, "Doc.PDF", c.first, c.last);
        EXPECT_TRUE(x.ran);
        EXPECT_EQ(x.lastText, c.used_last);
        EXPECT_EQ(x.boxName, "Doc-2.PDF");
        EXPECT_EQ(x.result, c.result);
        // "NG" says which pages there are.
        if (x.result == "NG") {
            EXPECT_TRUE(x.why.find("has 6 pages") != std::string::npos || x.why.find("1 to 6") != std::string::npos)
                << x.why;
        }
        if (*c.pages) EXPECT_EQ(PageTexts(work + "Doc-2.PDF"), c.pages);
        else EXPECT_FALSE(File_Exist(work + "Doc-2.PDF"));
    }
    EXPECT_EQ(PageTexts(work + "Doc.PDF"), "D1|D2|D3|D4|D5|D6|");
    EXPECT_FALSE(Page_Extract(work, "none.PDF", "1", "1").ran);
}

// A protected output is read with the record's master password; it stays
// protected, and so do the pages cut from it.
TEST_F(PageExtract, ProtectedOutputsAndTheirPagesStayProtected) {
    PdfSecurity& s = Pdf_Security();
    s.PdfAngoCheck = 1;
    s.PdfUserPasswd = "u";
    s.PdfMasterPasswd = "m";
    ASSERT_EQ(SavePdfSecurity(), 0);
    std::string message;
    ASSERT_EQ(PDF2ANGO(work + "Doc.PDF", message, 0), 0);
    const std::string protected_bytes = pdf_test::ReadFile(work + "Doc.PDF");
    ASSERT_EQ(PageTexts(work + "Doc.PDF"), "");  // unreadable without the password

    PageExtraction x = Page_Extract(work, "Doc.PDF", "2", "3");
    EXPECT_EQ(x.result, "OK");
    EXPECT_EQ(pdf_test::ReadFile(work + "Doc.PDF"), protected_bytes);
    EXPECT_EQ(PageTexts(work + "Doc-2.PDF"), "");
    EXPECT_EQ(PageTexts(work + "Doc-2.PDF", "u"), "D2|D3|");
    EXPECT_NE(pdf_test::ShowEncryption(work + "Doc-2.PDF", "m").find("Supplied password is owner password"),
              std::string::npos);

    // Protected by an owner password alone (anybody reads it): the cut keeps it.
    MakePdf(work + "Plain.PDF", 3, "D");
    pdf_test::RunTool({"qpdf", "--encrypt", "", "other", "256", "--modify=none", "--", work + "Plain.PDF",
                       work + "Own.PDF"});
    x = Page_Extract(work, "Own.PDF", "2", "2");
    EXPECT_EQ(x.result, "OK");
    EXPECT_EQ(PageTexts(work + "Own-2.PDF"), "D2|");
    EXPECT_NE(pdf_test::ShowEncryption(work + "Own-2.PDF", "").find("modify other: not allowed"), std::string::npos);

    // A master password that does not open it: "NG", and why.
    s.PdfMasterPasswd = "wrong";
    ASSERT_EQ(SavePdfSecurity(), 0);
    x = Page_Extract(work, "Doc.PDF", "1", "1");
    EXPECT_EQ(x.result, "NG");
    EXPECT_NE(x.why.find("password"), std::string::npos) << x.why;
    EXPECT_EQ(pdf_test::ReadFile(work + "Doc.PDF"), protected_bytes);
}

TEST_F(PageExtract, SaveReplacesTheOutputAndRemovesTheExtract) {
    // A private output stays private when the cut replaces it.
    ASSERT_EQ(::chmod((work + "Doc.PDF").c_str(), 0600), 0);
    PageExtraction x = Page_Extract(work, "Doc.PDF", "3", "3");
    ASSERT_EQ(x.result, "OK");
    ASSERT_EQ(Page_Extract_Save(work, "Doc.PDF", x.boxName), 1);
    EXPECT_EQ(PageTexts(work + "Doc.PDF"), "D3|");
    struct stat st {};
    ASSERT_EQ(::stat((work + "Doc.PDF").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_FALSE(File_Exist(work + "Doc-2.PDF"));
    // Nothing extracted: the output stays.
    EXPECT_EQ(Page_Extract_Save(work, "Doc.PDF", "Doc-2.PDF"), 0);
    EXPECT_EQ(PageTexts(work + "Doc.PDF"), "D3|");
}

} // namespace
