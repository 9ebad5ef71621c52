// Page extraction of the current output: ranges, the protected-output retry,
// and saving the extracted pages over the output.
#include "conv_fixtures.h"
#include "converter/page_extract.h"
#include "converter/pdf_concat.h"
#include "pdf_fixtures.h"
#include "shared/session/identity.h"

#include <gtest/gtest.h>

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
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.first) + "-" + c.last);
        PageExtraction x = Page_Extract(work, "Doc.PDF", c.first, c.last);
        EXPECT_TRUE(x.ran);
        EXPECT_EQ(x.lastText, c.used_last);
        EXPECT_EQ(x.boxName, "Doc-2.PDF");
        EXPECT_EQ(x.result, c.result);
        if (*c.pages) EXPECT_EQ(PageTexts(work + "Doc-2.PDF"), c.pages);
        else EXPECT_FALSE(File_Exist(work + "Doc-2.PDF"));
    }
    EXPECT_EQ(PageTexts(work + "Doc.PDF"), "D1|D2|D3|D4|D5|D6|");
    EXPECT_FALSE(Page_Extract(work, "none.PDF", "1", "1").ran);
}

TEST_F(PageExtract, ProtectedOutputIsUnprotectedOnTheSecondAttempt) {
    PdfSecurity& s = Pdf_Security();
    s.PdfAngoCheck = 1;
    s.PdfUserPasswd = "u";
    s.PdfMasterPasswd = "m";
    ASSERT_EQ(SavePdfSecurity(), 0);
    std::string message;
    ASSERT_EQ(PDF2ANGO(work + "Doc.PDF", message, 0), 0);
    ASSERT_EQ(PageTexts(work + "Doc.PDF"), "");  // unreadable without the password

    PageExtraction x = Page_Extract(work, "Doc.PDF", "2", "3");
    EXPECT_EQ(x.result, "OK");
    EXPECT_EQ(PageTexts(work + "Doc-2.PDF"), "D2|D3|");
}

TEST_F(PageExtract, SaveReplacesTheOutputAndRemovesTheExtract) {
    PageExtraction x = Page_Extract(work, "Doc.PDF", "3", "3");
    ASSERT_EQ(x.result, "OK");
    ASSERT_EQ(Page_Extract_Save(work, "Doc.PDF", x.boxName), 1);
    EXPECT_EQ(PageTexts(work + "Doc.PDF"), "D3|");
    EXPECT_FALSE(File_Exist(work + "Doc-2.PDF"));
    // Nothing extracted: the output stays.
    EXPECT_EQ(Page_Extract_Save(work, "Doc.PDF", "Doc-2.PDF"), 0);
    EXPECT_EQ(PageTexts(work + "Doc.PDF"), "D3|");
}

} // namespace
