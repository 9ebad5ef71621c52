// Protecting, unprotecting and joining outputs: the security record, the
// results 0 / -1 / 88 / 99 with their log lines, in-process work for our own
// tool, and the command lines an outside tool is given.
#include "conv_fixtures.h"
#include "converter/pdf_concat.h"
#include "converter/pdf_tools.h"
#include "pdf_fixtures.h"
#include "shared/base/codepage.h"
#include "shared/base/install_settings.h"
#include "shared/files/cipher_files.h"
#include "shared/runtime/log.h"
#include "shared/session/identity.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace trv;
using pdf_test::MakePdf;
using pdf_test::PageTexts;
using pdf_test::ReadFile;

namespace {

class PdfConcatCore : public pdf_test::WorkTest {
protected:
    void SetUp() override {
        WorkTest::SetUp();
        out = work + "Report.PDF";
        MakePdf(out, 3, "R");
    }
    // A record that asks for protection with these passwords through `tool`.
    void Protect(const std::string& user, const std::string& master, const std::string& perms,
                 const std::string& tool = "", int bits = 128) {
        PdfSecurity& s = Pdf_Security();
        s = PdfSecurity{};
        s.PdfAngoCheck = 1;
        s.PdfAngoSoft = tool;
        s.PdfUserPasswd = user;
        s.PdfMasterPasswd = master;
        s.PdfPermissions = perms;
        s.PdfCipherBits = bits;
        ASSERT_EQ(SavePdfSecurity(), 0);
    }
    // An outside tool: a script that records its arguments, one a line, then
    // does the work through our programs.
    std::string OutsideTool(const std::string& folder) {
        Dir_Make(folder);
        for (const char* name : {"pdftool", "DecryptPDF"}) {
            std::string real = trv_test::BinDir() + (std::string(name) == "pdftool" ? "ConcatPDF" : name);
            std::string script = folder + name;
            EXPECT_EQ(File_Write_All(script, "#!/bin/sh\nprintf '%s\\n' \"$@\" >> '" + ArgsLog() + "'\nexec '" +
                                                 real + "' \"$@\"\n"),
                      0);
            ::chmod(script.c_str(), 0755);
        }
        return folder + "pdftool";
    }
    std::string ArgsLog() const { return root.path("tool-args.txt"); }
    // The log is written in the ANSI code page.
    std::string Log() const { return Ansi_ToUtf8(ReadFile(Log_Err_Path())); }

    std::string out;
};

TEST_F(PdfConcatCore, RecordRoundTripIsEncipheredAndPrivate) {
    PdfSecurity& s = Pdf_Security();
    s.PdfAngoCheck = 1;
    s.PdfAngoSoft = "/opt/tools/pdftool";
    s.PdfUserPasswd = "ユーザー1";
    s.PdfMasterPasswd = "secret master";
    s.PdfPermissions = "printing copy";
    s.PdfAskEachTime = 1;
    s.PdfShowPasswd = 1;
    s.PdfViewer = "/usr/bin/evince";
    s.PdfView = 1;
    s.PdfCipherBits = 256;
    ASSERT_EQ(SavePdfSecurity(), 0);
    const std::string path = PdfSecurity_Path();
    EXPECT_EQ(path, root.user() + "K3621_PDF.SEC");
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(ReadFile(path).find("secret"), std::string::npos);

    Pdf_Security() = PdfSecurity{};
    EXPECT_EQ(LoadPdfSecurity(), 10);
    const PdfSecurity& l = Pdf_Security();
    EXPECT_EQ(l.PdfAngoCheck, 1);
    EXPECT_EQ(l.PdfAngoSoft, "/opt/tools/pdftool");
    EXPECT_EQ(l.PdfUserPasswd, "ユーザー1");
    EXPECT_EQ(l.PdfMasterPasswd, "secret master");
    EXPECT_EQ(l.PdfPermissions, "printing copy");
    EXPECT_EQ(l.PdfAskEachTime, 1);
    EXPECT_EQ(l.PdfShowPasswd, 1);
    EXPECT_EQ(l.PdfViewer, "/usr/bin/evince");
    EXPECT_EQ(l.PdfView, 1);
    EXPECT_EQ(l.PdfCipherBits, 256);

    // A nine-line record of older versions: AES-128, the rest as stored.
    ASSERT_EQ(FileSave_Buf_Ango("1\r\n\r\nu\r\nm\r\nprinting\r\n0\r\n0\r\n\r\n0", path, Cipher_Key()), 0);
    Pdf_Security() = PdfSecurity{};
    EXPECT_EQ(LoadPdfSecurity(), 9);
    EXPECT_EQ(Pdf_Security().PdfMasterPasswd, "m");
    EXPECT_EQ(Pdf_Security().PdfCipherBits, 128);

    // A line break in a field would shift the lines: refused, file kept.
    const std::string before = ReadFile(path);
    Pdf_Security().PdfUserPasswd = "a\nb";
    EXPECT_NE(SavePdfSecurity(), 0);
    EXPECT_EQ(ReadFile(path), before);
}

TEST(PdfPermissionWords, FromAndToTheBoxes) {
    struct Case {
        bool print, edit;
        const char* words;
    } cases[] = {
        {false, false, ""},
        {true, false, "printing"},
        {false, true, "modify-contents copy modify-annotations"},
        {true, true, "printing modify-contents copy modify-annotations"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Pdf_PermissionWords(c.print, c.edit), c.words);
        bool p = !c.print, e = !c.edit;
        Pdf_PermissionBoxes(c.words, p, e);
        EXPECT_EQ(p, c.print) << c.words;
        EXPECT_EQ(e, c.edit) << c.words;
    }
}

TEST_F(PdfConcatCore, ProtectInProcessWithEachCipher) {
    for (int bits : {128, 256}) {
        SCOPED_TRACE(bits);
        MakePdf(out, 3, "R");
        Protect("u", "m", "printing", "", bits);
        std::string message;
        ASSERT_EQ(PDF2ANGO(out, message, 0), 0) << message << Log();
        std::string shown = pdf_test::ShowEncryption(out, "m");
        EXPECT_NE(shown.find(bits == 256 ? "R = 6" : "R = 4"), std::string::npos) << shown;
        EXPECT_NE(shown.find("print high resolution: allowed"), std::string::npos);
        EXPECT_NE(shown.find("modify other: not allowed"), std::string::npos);
        EXPECT_EQ(PageTexts(out, "u"), "R1|R2|R3|");

        ASSERT_EQ(PDF2UnANGO(out, message, 0), 0) << message;
        EXPECT_NE(pdf_test::ShowEncryption(out, "").find("File is not encrypted"), std::string::npos);
    }
}

TEST_F(PdfConcatCore, ProtectedInputIsUnprotectedThenProtectedAnew) {
    Protect("old-u", "m", "");
    std::string message;
    ASSERT_EQ(PDF2ANGO(out, message, 0), 0);
    Protect("new-u", "m", "printing", "", 256);
    ASSERT_EQ(PDF2ANGO(out, message, 0), 0) << message << Log();
    EXPECT_EQ(PageTexts(out, "new-u"), "R1|R2|R3|");
    EXPECT_NE(pdf_test::ShowEncryption(out, "m").find("R = 6"), std::string::npos);
}

TEST_F(PdfConcatCore, ResultsAndLogLinesOfEachOutcome) {
    ASSERT_EQ(File_Write_All(root.work() + "a.TIF", "II*\0"), 0);
    ASSERT_EQ(File_Write_All(root.work() + "bad.PDF", "%PDF-1.4 not really\n"), 0);
    struct Case {
        const char* name;
        const char* file;
        int check;           // PdfAngoCheck
        const char* tool;    // "" = ours
        int result;
        const char* message; // start of the message ("" = none)
        const char* logged;  // a text the error log must hold ("" = nothing new)
    } cases[] = {
        {"not a pdf", "a.TIF", 1, "", kPdfNotPdf, "", ""},
        {"missing", "none.PDF", 1, "", kPdfNotPdf, "not Exist = ", ""},
        {"protection off", "Report.PDF", 0, "", 0, "", ""},
        {"outside tool missing", "Report.PDF", 1, "/nonexistent/pdftool", kPdfNoTool,
         "暗号設定ソフトウェアが指定されていません", "PDF2ANGO"},
        {"tool fails", "bad.PDF", 1, "", kPdfToolFailed, "暗号化エラー bad.PDF", "暗号化エラー bad.PDF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Protect("u", "m", "printing", c.tool);
        Pdf_Security().PdfAngoCheck = c.check;
        ASSERT_EQ(SavePdfSecurity(), 0);
        const std::string path = root.work() + c.file;
        const std::string before = ReadFile(path), log_before = Log();
        std::string message;
        EXPECT_EQ(PDF2ANGO(path, message, 0), c.result);
        EXPECT_EQ(message.rfind(c.message, 0), 0u) << message;
        EXPECT_EQ(ReadFile(path), before);
        std::string added = Log().substr(log_before.size());
        if (*c.logged) EXPECT_NE(added.find(c.logged), std::string::npos) << added;
        else EXPECT_EQ(added, "");
    }
    // Decryption with a wrong master password: 88, logged, file kept.
    Protect("u", "m", "");
    std::string message;
    ASSERT_EQ(PDF2ANGO(out, message, 0), 0);
    const std::string protected_bytes = ReadFile(out);
    Pdf_Security().PdfMasterPasswd = "wrong";
    EXPECT_EQ(PDF2UnANGO(out, message, 1), kPdfToolFailed);
    EXPECT_EQ(message, "解除エラー Report.PDF");
    EXPECT_EQ(ReadFile(out), protected_bytes);
    EXPECT_NE(Log().find("解除エラー Report.PDF"), std::string::npos);
}

TEST_F(PdfConcatCore, OurToolNeverSeesAPasswordOnACommandLine) {
    // A program named like our tool is not started: the work is done in
    // process, so no password can show in any /proc/<pid>/cmdline.
    const std::string folder = root.path("bin/");
    Dir_Make(folder);
    std::string fake = folder + "ConcatPDF";
    ASSERT_EQ(File_Write_All(fake, "#!/bin/sh\necho \"$@\" > '" + ArgsLog() + "'\n"), 0);
    ::chmod(fake.c_str(), 0755);
    Protect("user-secret", "master-secret", "printing", fake);
    std::string message;
    ASSERT_EQ(PDF2ANGO(out, message, 0), 0) << message;
    ASSERT_EQ(PDF2UnANGO(out, message, 0), 0) << message;
    ASSERT_EQ(PdfConcat(out, out), 1);
    EXPECT_FALSE(File_Exist(ArgsLog()));
    EXPECT_EQ(PageTexts(out), "R1|R2|R3|R1|R2|R3|");
}

TEST_F(PdfConcatCore, OutsideToolIsGivenItsCommandLines) {
    const std::string tool = OutsideTool(root.path("outside tools/"));
    // A work folder with a space: arguments travel as a vector, never split.
    const std::string spaced = root.path("my docs/x.pdf");
    Dir_Make(root.path("my docs"));
    MakePdf(spaced, 2, "X");
    Protect("u", "m", "printing copy", tool);
    std::string message;
    ASSERT_EQ(PDF2ANGO(spaced, message, 0), 0) << message << Log();
    ASSERT_EQ(PDF2UnANGO(spaced, message, 0), 0) << message << Log();
    MakePdf(root.path("my docs/y.pdf"), 1, "Y");
    ASSERT_EQ(PdfConcat(spaced, root.path("my docs/y.pdf")), 1);
    EXPECT_EQ(PageTexts(spaced), "X1|X2|Y1|");

    const std::string pid = std::to_string(::getpid());
    const std::string enc_out = Program_Folder() + "ANGO$$$" + pid + ".pdf";
    const std::string dec_out = Program_Folder() + "ANGO$$$2" + pid + ".pdf";
    const std::string cat_out = Program_Folder() + "$$K3621" + pid + ".PDF";
    const std::string expected = "/security\n128\nu\nm\nprinting\ncopy\n/outfile\n" + enc_out + "\n" + spaced +
                                 "\n/password\nm\n" + spaced + "\n" + dec_out + "\n/outfile\n" + cat_out + "\n" +
                                 spaced + "\n" + root.path("my docs/y.pdf") + "\n";
    EXPECT_EQ(ReadFile(ArgsLog()), expected);
    for (const std::string& temp : {enc_out, dec_out, cat_out}) EXPECT_FALSE(File_Exist(temp)) << temp;
}

TEST_F(PdfConcatCore, ConcatCopiesOntoAMissingTargetAndKeepsBothOnFailure) {
    const std::string target = root.work() + "new.PDF";
    ASSERT_EQ(PdfConcat(target, out), 1);
    EXPECT_EQ(ReadFile(target), ReadFile(out));

    ASSERT_EQ(File_Write_All(root.work() + "bad.PDF", "%PDF-1.4 not really\n"), 0);
    const std::string before = ReadFile(target);
    EXPECT_EQ(PdfConcat(target, root.work() + "bad.PDF"), 0);
    EXPECT_EQ(ReadFile(target), before);
    EXPECT_EQ(ReadFile(root.work() + "bad.PDF"), "%PDF-1.4 not really\n");
}

TEST_F(PdfConcatCore, SecureOutputActsOnUpperCasePdfNamesOnly) {
    Protect("u", "m", "printing");
    const std::string lower = root.work() + "x.pdf";
    MakePdf(lower, 1, "L");
    const std::string before = ReadFile(lower);
    EXPECT_EQ(SecureOutput(lower), "");
    EXPECT_EQ(ReadFile(lower), before);

    std::vector<std::string> said;
    EXPECT_EQ(SecureOutput(out, [&](const std::string& s) { said.push_back(s); }), "Security OK");
    EXPECT_EQ(said, (std::vector<std::string>{"Security SET START", "Security OK"}));
    EXPECT_EQ(PageTexts(out, "u"), "R1|R2|R3|");
    // Protecting again goes through the unprotect-then-protect path.
    EXPECT_EQ(SecureOutput(out), "Security OK");
    EXPECT_EQ(PageTexts(out, "u"), "R1|R2|R3|");
}

} // namespace
