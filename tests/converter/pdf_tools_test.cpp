// The PDF layer, checked by what qpdf, pdfinfo and pdftotext read back from
// the files written.
#include "converter/pdf_tools.h"
#include "pdf_fixtures.h"
#include "shared/platform/fd_io.h"

#include <cstring>
#include <filesystem>
#include <functional>
#include <sys/stat.h>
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

TEST_F(PdfLayer, OnlyTheMasterPasswordLiftsOrReplacesAProtection) {
    const std::string enc = dir / "enc.pdf";
    ASSERT_TRUE(Pdf_Encrypt(dir / "a.pdf", enc, "u", "m", {}, PdfCipher::Aes128));
    // Without a password the protected file is refused and nothing is written.
    PdfStatus s = Pdf_Encrypt(enc, dir / "again.pdf", "u2", "m2", {}, PdfCipher::Aes256);
    EXPECT_FALSE(s);
    EXPECT_NE(s.error.find("password"), std::string::npos) << s.error;
    // The user password reads the file but may not change its protection.
    s = Pdf_Encrypt(enc, dir / "again.pdf", "u2", "m2", {}, PdfCipher::Aes256, "u");
    EXPECT_FALSE(s);
    EXPECT_NE(s.error.find("master"), std::string::npos) << s.error;
    s = Pdf_Decrypt(enc, dir / "dec.pdf", "u");
    EXPECT_FALSE(s);
    EXPECT_NE(s.error.find("master"), std::string::npos) << s.error;
    EXPECT_FALSE(Pdf_Decrypt(enc, dir / "dec.pdf", "wrong"));
    EXPECT_FALSE(File_Exist(dir / "again.pdf"));
    EXPECT_FALSE(File_Exist(dir / "dec.pdf"));
    ASSERT_TRUE(Pdf_Encrypt(enc, dir / "again.pdf", "u2", "m2", {}, PdfCipher::Aes256, "m"));
    EXPECT_EQ(PageTexts(dir / "again.pdf", "u2"), "A1|A2|A3|");
}

// The Latin-1 bytes of a UTF-8 text of Latin-1 characters.
std::string latin1(const std::string& utf8) {
    std::string out;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        if (c < 0x80) out += static_cast<char>(c);
        else out += static_cast<char>(((c & 0x1F) << 6) | (static_cast<unsigned char>(utf8[++i]) & 0x3F));
    }
    return out;
}

// A protection that opens without a password is no protection: the master
// password must be given, and AES-128 takes only what readers can type.
TEST_F(PdfLayer, ProtectionNeedsAMasterPasswordReadersCanEnter) {
    struct Case {
        const char* name;
        const char *user, *master;
        PdfCipher cipher;
        const char* says;  // "" = done
    } cases[] = {
        {"empty master, aes256", "secretuser", "", PdfCipher::Aes256, "master"},
        {"empty master, aes128", "u", "", PdfCipher::Aes128, "master"},
        {"japanese, aes128", "ユーザー", "マスター", PdfCipher::Aes128, "AES-256"},
        {"japanese master only, aes128", "u", "マスター", PdfCipher::Aes128, "AES-256"},
        {"japanese, aes256", "ユーザー", "マスター", PdfCipher::Aes256, ""},
        {"latin accents, aes128", "café", "clé", PdfCipher::Aes128, ""},
        {"empty user", "", "m", PdfCipher::Aes256, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string enc = dir / "enc.pdf";
        std::filesystem::remove(enc);
        PdfStatus s = Pdf_Encrypt(dir / "a.pdf", enc, c.user, c.master, {}, c.cipher);
        if (*c.says) {
            EXPECT_FALSE(s);
            EXPECT_NE(s.error.find(c.says), std::string::npos) << s.error;
            EXPECT_FALSE(File_Exist(enc));
            continue;
        }
        ASSERT_TRUE(s) << s.error;
        // Readers given the passwords as typed: the master one has full rights.
        // (An AES-128 file holds them in Latin-1, which qpdf converts to and
        // the poppler tools take as bytes.)
        EXPECT_NE(pdf_test::ShowEncryption(enc, c.master).find("Supplied password is owner password"),
                  std::string::npos);
        EXPECT_EQ(PageTexts(enc, c.cipher == PdfCipher::Aes128 ? latin1(c.user) : std::string(c.user)),
                  "A1|A2|A3|");
        // Without the master password nobody gets the owner's rights.
        EXPECT_EQ(pdf_test::ShowEncryption(enc, "").find("Supplied password is owner password"), std::string::npos);
        // Our own layer opens it with the typed master password too.
        ASSERT_TRUE(Pdf_Decrypt(enc, dir / "dec.pdf", c.master));
        EXPECT_EQ(PageTexts(dir / "dec.pdf"), "A1|A2|A3|");
    }
}

// A file protected by an owner password alone opens for anybody but forbids
// changes: pages joined or cut from it keep that protection.
TEST_F(PdfLayer, OwnerProtectedPagesKeepTheirGuard) {
    const std::string a = dir / "a.pdf", b = dir / "b.pdf";
    const std::string owner = dir / "owner.pdf", other = dir / "other.pdf", none = dir / "void.pdf";
    RunTool({"qpdf", "--encrypt", "", "m", "256", "--print=none", "--modify=none", "--extract=n", "--", a, owner});
    RunTool({"qpdf", "--encrypt", "", "m2", "128", "--use-aes=y", "--print=none", "--", b, other});
    RunTool({"qpdf", "--encrypt", "", "", "256", "--allow-insecure", "--modify=none", "--", b, none});
    ASSERT_EQ(PageTexts(owner), "A1|A2|A3|");  // anybody may read it
    struct Case {
        const char* name;
        std::vector<PdfPart> parts;
        const char* text;     // "" = refused
        const char* master;   // the password that must own the result ("" = not protected)
    } cases[] = {
        {"joined, protected first", {{owner, 0, 0, {}}, {b, 0, 0, {}}}, "A1|A2|A3|B1|B2|", "m"},
        {"joined, protected second", {{b, 0, 0, {}}, {owner, 0, 0, {}}}, "B1|B2|A1|A2|A3|", "m"},
        {"extracted", {{owner, 2, 3, {}, true}}, "A2|A3|", "m"},
        {"with itself", {{owner, 1, 1, {}, true}, {owner, 3, 3, {}, true}}, "A1|A3|", "m"},
        {"128-bit protection", {{a, 0, 0, {}}, {other, 0, 0, {}}}, "A1|A2|A3|B1|B2|", "m2"},
        {"two protections", {{owner, 0, 0, {}}, {other, 0, 0, {}}}, "", ""},
        {"read with the master password", {{owner, 1, 2, "m", true}}, "A1|A2|", "m"},
        {"an empty owner password guards nothing", {{none, 0, 0, {}}, {a, 1, 1, {}, true}}, "B1|B2|A1|", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string out = dir / "out.pdf";
        std::filesystem::remove(out);
        PdfStatus s = Pdf_Join(out, c.parts);
        if (!*c.text) {
            EXPECT_FALSE(s);
            EXPECT_NE(s.error.find("protected otherwise"), std::string::npos) << s.error;
            EXPECT_FALSE(File_Exist(out));
            continue;
        }
        ASSERT_TRUE(s) << s.error;
        EXPECT_EQ(PageTexts(out), c.text);
        const std::string shown = pdf_test::ShowEncryption(out, "");
        if (!*c.master) {
            EXPECT_NE(shown.find("File is not encrypted"), std::string::npos) << shown;
            continue;
        }
        EXPECT_NE(shown.find("print high resolution: not allowed"), std::string::npos) << shown;
        EXPECT_EQ(shown.find("Supplied password is owner password"), std::string::npos) << shown;
        EXPECT_NE(pdf_test::ShowEncryption(out, c.master).find("Supplied password is owner password"),
                  std::string::npos);
        const std::string info = RunTool({"pdfinfo", out});
        EXPECT_NE(info.find("Encrypted:       yes"), std::string::npos) << info;
    }
    // Protecting it anew or lifting the protection needs the master password.
    EXPECT_FALSE(Pdf_Decrypt(owner, dir / "dec.pdf", ""));
    EXPECT_FALSE(Pdf_Encrypt(owner, dir / "dec.pdf", "", "mine", {}, PdfCipher::Aes256));
    EXPECT_FALSE(File_Exist(dir / "dec.pdf"));
    // The printed-title copy keeps it too.
    ASSERT_TRUE(Pdf_CopyTitled(owner, dir / "titled.pdf", "T"));
    EXPECT_NE(pdf_test::ShowEncryption(dir / "titled.pdf", "m").find("Supplied password is owner password"),
              std::string::npos);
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
    // Damaged files qpdf recovers with warnings: one whose second page object
    // is gone, one whose page tree is gone.
    ASSERT_EQ(File_Write_All(dir / "lost-page.pdf",
                             "%PDF-1.4\n1 0 obj << /Type /Catalog /Pages 2 0 R >> endobj\n"
                             "2 0 obj << /Type /Pages /Kids [3 0 R 5 0 R] /Count 2 >> endobj\n"
                             "3 0 obj << /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] >> endobj\n"
                             "trailer << /Root 1 0 R >>\n%%EOF\n"),
              0);
    ASSERT_EQ(File_Write_All(dir / "no-pages.pdf",
                             "%PDF-1.4\n1 0 obj << /Type /Catalog /Pages 2 0 R >> endobj\n"
                             "trailer << /Root 1 0 R >>\n%%EOF\n"),
              0);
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
        {"a page lost to damage", {{dir / "lost-page.pdf", 0, 0, {}}, {a, 0, 0, {}}}},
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
    // Protecting, unprotecting or retitling a damaged file would write a
    // shorter or empty document and call it done.
    for (const char* damaged : {"lost-page.pdf", "no-pages.pdf"}) {
        SCOPED_TRACE(damaged);
        const std::string in = dir / damaged;
        for (PdfStatus s : {Pdf_Encrypt(in, out, "u", "m", {}, PdfCipher::Aes256), Pdf_Decrypt(in, out, "m"),
                            Pdf_CopyTitled(in, out, "t"), Pdf_Extract(in, out, 1, 1)}) {
            EXPECT_FALSE(s);
            EXPECT_NE(s.error.find(damaged), std::string::npos) << s.error;
            EXPECT_NE(s.error.find("page"), std::string::npos) << s.error;
        }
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
        {"a.pdf#0-2", "a.pdf", 0, 2},
        {"a.pdf#x-2", "a.pdf#x-2", 0, 0},
        {dir / "x#1-2", dir / "x#1-2", 0, 0},
    };
    for (const Case& c : cases) {
        PdfPart p = Pdf_ParsePart(c.text);
        EXPECT_EQ(p.path, c.path) << c.text;
        EXPECT_EQ(p.first, c.first) << c.text;
        EXPECT_EQ(p.last, c.last) << c.text;
        EXPECT_EQ(p.ranged, c.path != c.text) << c.text;
    }
}

// A range the file does not have says which pages it does have.
TEST_F(PdfLayer, BadRangesNameTheValidPages) {
    for (const char* range : {"#0-2", "#0", "#3-2", "#5-6"}) {
        SCOPED_TRACE(range);
        PdfStatus s = Pdf_Join(dir / "out.pdf", {Pdf_ParsePart(dir / "a.pdf" + range)});
        EXPECT_FALSE(s);
        const bool past_end = std::string(range) == "#5-6";
        EXPECT_NE(s.error.find(past_end ? "has 3 pages, no page 5" : "its pages are 1 to 3"), std::string::npos)
            << s.error;
        EXPECT_EQ(s.error.find("-1"), std::string::npos) << s.error;
    }
    EXPECT_FALSE(File_Exist(dir / "out.pdf"));
}

// Replacing a file keeps its permission bits: a private output stays
// private (the temporary is private while it is written: see the stopped join
// of the programs' tests).
TEST_F(PdfLayer, ReplacedOutputsKeepTheirMode) {
    const std::string enc = dir / "enc.pdf";
    ASSERT_TRUE(Pdf_Encrypt(dir / "a.pdf", enc, "u", "m", {}, PdfCipher::Aes256));
    struct Case {
        const char* name;
        mode_t before;
        std::function<PdfStatus(const std::string&)> write;
    } cases[] = {
        {"decrypted over a private file", 0600, [&](const std::string& o) { return Pdf_Decrypt(enc, o, "m"); }},
        {"protected over a shared file", 0644,
         [&](const std::string& o) { return Pdf_Encrypt(dir / "a.pdf", o, "u", "m", {}, PdfCipher::Aes128); }},
        {"joined over a group file", 0640,
         [&](const std::string& o) { return Pdf_Join(o, {{dir / "a.pdf", 0, 0, {}}, {dir / "b.pdf", 0, 0, {}}}); }},
        {"in place", 0600, [&](const std::string& o) { return Pdf_Decrypt(o, o, "m"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string out = dir / "out.pdf";
        std::filesystem::copy_file(enc, out, std::filesystem::copy_options::overwrite_existing);
        ASSERT_EQ(::chmod(out.c_str(), c.before), 0);
        PdfStatus s = c.write(out);
        ASSERT_TRUE(s) << s.error;
        struct stat st {};
        ASSERT_EQ(::stat(out.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, c.before);
    }
    // A new file gets what a plain create would.
    const mode_t old = ::umask(027);
    ASSERT_TRUE(Pdf_Decrypt(enc, dir / "new.pdf", "m"));
    ::umask(old);
    struct stat st {};
    ASSERT_EQ(::stat((dir / "new.pdf").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

} // namespace
