// The PDF layer, checked by what qpdf, pdfinfo and pdftotext read back from
// the files written.
#include "converter/pdf_tools.h"
#include "pdf_fixtures.h"
#include "shared/platform/fd_io.h"

#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>

using namespace trv;
using pdf_test::MakePdf;
using pdf_test::PageTexts;
using pdf_test::ReadFile;
using pdf_test::RunTool;

namespace {

// Names in the folder, so a test can see that no temporary was left behind.
std::vector<std::string> listing(const std::string& folder) {
    std::vector<std::string> names;
    for (auto& e : std::filesystem::directory_iterator(folder)) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

class PdfLayer : public ::testing::Test {
protected:
    void SetUp() override {
        MakePdf(dir / "a.pdf", 3, "A");
        MakePdf(dir / "b.pdf", 2, "B");
    }
    trv_test::TempDir dir;
};

struct CryptCase {
    const char* name;
    PdfCipher cipher;
    std::vector<std::string> words;
    const char* revision;          // "R = 4" / "R = 6"
    std::vector<std::string> show; // lines qpdf must print
    const char* pdfinfo;           // pdfinfo's encryption line
};

TEST_F(PdfLayer, EncryptThenDecryptKeepsPagesAndSetsPermissions) {
    const std::vector<CryptCase> cases = {
        {"aes128 print only", PdfCipher::Aes128, {"printing"}, "R = 4",
         {"print high resolution: allowed", "modify other: not allowed", "extract for any purpose: not allowed",
          "modify annotations: not allowed", "file encryption method: AESv2"},
         "yes (print:yes copy:no change:no addNotes:no algorithm:AES)"},
        {"aes256 nothing", PdfCipher::Aes256, {}, "R = 6",
         {"print high resolution: not allowed", "print low resolution: not allowed", "modify other: not allowed",
          "file encryption method: AESv3"},
         "yes (print:no copy:no change:no addNotes:no algorithm:AES-256)"},
        {"aes256 everything", PdfCipher::Aes256, {"printing", "modify-contents", "copy", "modify-annotations"},
         "R = 6",
         {"print high resolution: allowed", "modify other: allowed", "extract for any purpose: allowed",
          "modify annotations: allowed", "modify document assembly: allowed"},
         "yes (print:yes copy:yes change:yes addNotes:yes algorithm:AES-256)"},
    };
    for (const CryptCase& c : cases) {
        SCOPED_TRACE(c.name);
        PdfPermissions perms;
        std::string bad;
        ASSERT_TRUE(Pdf_ParsePermissions(c.words, perms, bad));
        const std::string enc = dir / "enc.pdf", dec = dir / "dec.pdf";
        PdfStatus s = Pdf_Encrypt(dir / "a.pdf", enc, "user1", "master1", perms, c.cipher);
        ASSERT_TRUE(s) << s.error;
        std::string shown = pdf_test::ShowEncryption(enc, "master1");
        EXPECT_NE(shown.find(c.revision), std::string::npos) << shown;
        for (const std::string& line : c.show) EXPECT_NE(shown.find(line), std::string::npos) << line << "\n" << shown;
        // Without the user password a reader cannot open it; with it, pdfinfo can.
        EXPECT_EQ(PageTexts(enc), "");
        std::string info = RunTool({"pdfinfo", "-upw", "user1", enc});
        EXPECT_NE(info.find(c.pdfinfo), std::string::npos) << info;
        EXPECT_EQ(PageTexts(enc, "user1"), "A1|A2|A3|");

        s = Pdf_Decrypt(enc, dec, "master1");
        ASSERT_TRUE(s) << s.error;
        EXPECT_NE(pdf_test::ShowEncryption(dec, "").find("File is not encrypted"), std::string::npos);
        EXPECT_EQ(PageTexts(dec), "A1|A2|A3|");
    }
}

TEST_F(PdfLayer, ProtectedInputOpensWithEitherPasswordAndCanBeProtectedAnew) {
    const std::string enc = dir / "enc.pdf";
    ASSERT_TRUE(Pdf_Encrypt(dir / "a.pdf", enc, "u", "m", {}, PdfCipher::Aes128));
    // Without a password the protected file is refused and nothing is written.
    PdfStatus s = Pdf_Encrypt(enc, dir / "again.pdf", "u2", "m2", {}, PdfCipher::Aes256);
    EXPECT_FALSE(s);
    EXPECT_NE(s.error.find("password"), std::string::npos) << s.error;
    EXPECT_FALSE(File_Exist(dir / "again.pdf"));
    for (const char* pw : {"u", "m"}) {
        ASSERT_TRUE(Pdf_Encrypt(enc, dir / "again.pdf", "u2", "m2", {}, PdfCipher::Aes256, pw)) << pw;
        EXPECT_EQ(PageTexts(dir / "again.pdf", "u2"), "A1|A2|A3|");
    }
    EXPECT_FALSE(Pdf_Decrypt(enc, dir / "dec.pdf", "wrong"));
    EXPECT_FALSE(File_Exist(dir / "dec.pdf"));
}

TEST_F(PdfLayer, JoinAndExtractTakePagesInOrder) {
    struct Case {
        const char* name;
        std::vector<PdfPart> parts;
        const char* text;
    };
    const std::string a = dir / "a.pdf", b = dir / "b.pdf";
    const std::vector<Case> cases = {
        {"two whole files", {{a, 0, 0, {}}, {b, 0, 0, {}}}, "A1|A2|A3|B1|B2|"},
        {"same file twice", {{b, 0, 0, {}}, {b, 0, 0, {}}}, "B1|B2|B1|B2|"},
        {"range first", {{a, 2, 3, {}}, {b, 0, 0, {}}}, "A2|A3|B1|B2|"},
        {"one page", {{a, 2, 2, {}}}, "A2|"},
        {"range past the end is cut", {{a, 2, 99, {}}}, "A2|A3|"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PdfStatus s = Pdf_Join(dir / "out.pdf", c.parts);
        ASSERT_TRUE(s) << s.error;
        EXPECT_EQ(PageTexts(dir / "out.pdf"), c.text);
    }
}

TEST_F(PdfLayer, FormFieldsOfJoinedPagesStayInTheForm) {
    // One page with a text field; qpdf rebuilds the cross-reference table.
    ASSERT_EQ(File_Write_All(dir / "form.txt",
                             "%PDF-1.7\n"
                             "1 0 obj << /Type /Catalog /Pages 2 0 R /AcroForm << /Fields [4 0 R] >> >> endobj\n"
                             "2 0 obj << /Type /Pages /Kids [3 0 R] /Count 1 /MediaBox [0 0 300 300] >> endobj\n"
                             "3 0 obj << /Type /Page /Parent 2 0 R /Annots [4 0 R] >> endobj\n"
                             "4 0 obj << /Type /Annot /Subtype /Widget /FT /Tx /T (name) /V (hello)"
                             " /Rect [10 10 200 40] /P 3 0 R >> endobj\n"
                             "trailer << /Root 1 0 R /Size 5 >>\n%%EOF\n"),
              0);
    RunTool({"qpdf", dir / "form.txt", dir / "form.pdf"});
    ASSERT_TRUE(Pdf_Join(dir / "out.pdf", {{dir / "a.pdf", 0, 0, {}}, {dir / "form.pdf", 0, 0, {}},
                                           {dir / "form.pdf", 0, 0, {}}}));
    std::string json = RunTool({"qpdf", "--json", "--json-key=acroform", dir / "out.pdf"});
    EXPECT_NE(json.find("\"hasacroform\": true"), std::string::npos) << json;
    EXPECT_NE(json.find("\"fullname\": \"name\""), std::string::npos) << json;
    EXPECT_NE(json.find("\"fullname\": \"name+1\""), std::string::npos) << json;  // the second copy, renamed
}

TEST_F(PdfLayer, FailedOperationsLeaveEveryFileAsItWas) {
    MakePdf(dir / "out.pdf", 1, "OLD");
    ASSERT_EQ(File_Write_All(dir / "broken.pdf", "%PDF-1.4\nthis is not a PDF\n"), 0);
    const std::string a = dir / "a.pdf", out = dir / "out.pdf";
    const std::string before_a = ReadFile(a), before_out = ReadFile(out);
    const auto names = listing(dir.str());
    struct Case {
        const char* name;
        std::vector<PdfPart> parts;
    };
    const std::vector<Case> cases = {
        {"missing input", {{a, 0, 0, {}}, {dir / "none.pdf", 0, 0, {}}}},
        {"not a pdf", {{a, 0, 0, {}}, {dir / "broken.pdf", 0, 0, {}}}},
        {"first page past the end", {{a, 4, 5, {}}}},
        {"last before first", {{a, 3, 2, {}}}},
        {"no input", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PdfStatus s = Pdf_Join(out, c.parts);
        EXPECT_FALSE(s);
        EXPECT_FALSE(s.error.empty());
    }
    std::string why;
    EXPECT_EQ(PdfAppend(a, dir / "broken.pdf", &why), 0);
    EXPECT_NE(why.find("broken.pdf"), std::string::npos) << why;
    EXPECT_EQ(ReadFile(a), before_a);
    EXPECT_EQ(ReadFile(out), before_out);
    EXPECT_EQ(listing(dir.str()), names);
}

TEST_F(PdfLayer, AppendInterruptedBeforeTheRenameKeepsBothFiles) {
    // A crash between the complete temporary and the rename: the target is
    // still the old file and the part is still there.
    const std::string target = ReadFile(dir / "a.pdf"), part = ReadFile(dir / "b.pdf");
    static std::string left;
    File_Replace_Seam_Set([](const std::string&, const std::string& temp) {
        left = temp;
        return EIO;
    });
    std::string why;
    EXPECT_EQ(PdfAppend(dir / "a.pdf", dir / "b.pdf", &why), 0);
    File_Replace_Seam_Set(nullptr);
    EXPECT_NE(why.find(std::strerror(EIO)), std::string::npos) << why;
    EXPECT_EQ(ReadFile(dir / "a.pdf"), target);
    EXPECT_EQ(ReadFile(dir / "b.pdf"), part);
    // What the crash left is a complete joined file, never a half one.
    EXPECT_EQ(PageTexts(left), "A1|A2|A3|B1|B2|");
}

TEST_F(PdfLayer, AppendJoinsInPlaceAndKeepsThePart) {
    const std::string part_bytes = ReadFile(dir / "b.pdf");
    ASSERT_EQ(PdfAppend(dir / "a.pdf", dir / "b.pdf"), 1);
    EXPECT_EQ(PageTexts(dir / "a.pdf"), "A1|A2|A3|B1|B2|");
    EXPECT_EQ(ReadFile(dir / "b.pdf"), part_bytes);
}

// A printed PDF keeps its pages and text; only its Title changes, in Unicode
// and without the parentheses of a PostScript string.
TEST_F(PdfLayer, CopyCarriesTheTitleInUnicode) {
    ASSERT_TRUE(Pdf_CopyTitled(dir / "a.pdf", dir / "out.pdf", "月次 (報告)"));
    EXPECT_EQ(PageTexts(dir / "out.pdf"), "A1|A2|A3|");
    EXPECT_NE(RunTool({"pdfinfo", dir / "out.pdf"}).find("Title:           月次 (報告)\n"), std::string::npos);
    EXPECT_FALSE(Pdf_CopyTitled(dir / "missing.pdf", dir / "out2.pdf", "x"));
    EXPECT_FALSE(std::filesystem::exists(dir / "out2.pdf"));
}

TEST(PdfParsePart, RangeSuffix) {
    trv_test::TempDir dir;
    ASSERT_EQ(File_Write_All(dir / "x#1-2", "x"), 0);  // a real file whose name looks like a range
    struct Case {
        std::string text, path;
        int first, last;
    } cases[] = {
        {"a.pdf#3-5", "a.pdf", 3, 5},
        {"a.pdf#5-3", "a.pdf", 5, 3},
        {"a.pdf#4", "a.pdf", 4, 4},
        {"a.pdf", "a.pdf", 0, 0},
        {"a#b.pdf", "a#b.pdf", 0, 0},
        {"a.pdf#0-2", "a.pdf", -1, -1},
        {"a.pdf#x-2", "a.pdf#x-2", 0, 0},
        {dir / "x#1-2", dir / "x#1-2", 0, 0},
    };
    for (const Case& c : cases) {
        PdfPart p = Pdf_ParsePart(c.text);
        EXPECT_EQ(p.path, c.path) << c.text;
        EXPECT_EQ(p.first, c.first) << c.text;
        EXPECT_EQ(p.last, c.last) << c.text;
    }
}

} // namespace
