// Protecting, unprotecting and joining outputs: the security record, the
// results 0 / -1 / 88 with their log lines, and in-process work whatever
// program the record names.
#include "converter/pdf_concat.h"
#include "converter/pdf_tools.h"
#include "conv_fixtures.h"
#include "pdf_fixtures.h"
#include "shared/cipher_files.h"
#include "shared/codepage.h"
#include "shared/identity.h"
#include "shared/install_settings.h"
#include "shared/log.h"
#include "shared/platform/paths.h"
#include "shared/text_split.h"

#include <gtest/gtest.h>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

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

    // Nine lines, as every installation reads them; the cipher beside them.
    std::string text;
    ASSERT_EQ(FileLoad_Buf_Ango(text, path, Cipher_Key()), 0);
    EXPECT_EQ(Str_Split2(text, "\r\n").size(), 9u) << text;
    EXPECT_EQ(ReadFile(PdfCipher_Path()), "256");
    ASSERT_EQ(::stat(PdfCipher_Path().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    Pdf_Security() = PdfSecurity{};
    EXPECT_EQ(LoadPdfSecurity(), 9);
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

    // A nine-line record of other installations: AES-128, the rest as stored.
    ASSERT_EQ(FileSave_Buf_Ango("1\r\n\r\nu\r\nm\r\nprinting\r\n0\r\n0\r\n\r\n0", path, Cipher_Key()), 0);
    ASSERT_EQ(std::remove(PdfCipher_Path().c_str()), 0);
    Pdf_Security() = PdfSecurity{};
    EXPECT_EQ(LoadPdfSecurity(), 9);
    EXPECT_EQ(Pdf_Security().PdfMasterPasswd, "m");
    EXPECT_EQ(Pdf_Security().PdfCipherBits, 128);
    // A ten-line record one version of ours wrote: its cipher is kept, and
    // the next save writes nine lines again.
    ASSERT_EQ(FileSave_Buf_Ango("1\r\n\r\nu\r\nm\r\nprinting\r\n0\r\n0\r\n\r\n0\r\n256", path, Cipher_Key()), 0);
    Pdf_Security() = PdfSecurity{};
    EXPECT_EQ(LoadPdfSecurity(), 10);
    EXPECT_EQ(Pdf_Security().PdfCipherBits, 256);
    ASSERT_EQ(SavePdfSecurity(), 0);
    ASSERT_EQ(FileLoad_Buf_Ango(text, path, Cipher_Key()), 0);
    EXPECT_EQ(Str_Split2(text, "\r\n").size(), 9u) << text;
    EXPECT_EQ(ReadFile(PdfCipher_Path()), "256");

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
        const char* master;
        int result;
        const char* message; // start of the message ("" = none)
        const char* logged;  // a text the error log must hold ("" = nothing new)
    } cases[] = {
        {"not a pdf", "a.TIF", 1, "m", kPdfNotPdf, "", ""},
        {"missing", "none.PDF", 1, "m", kPdfNotPdf, "not Exist = ", ""},
        {"protection off", "Report.PDF", 0, "m", 0, "", ""},
        {"no master password", "Report.PDF", 1, "", kPdfToolFailed, "PDFセキュリティ-MASTER_PASSWDを設定してください",
         "PDFセキュリティ-MASTER_PASSWDを設定してください"},
        {"damaged file", "bad.PDF", 1, "m", kPdfToolFailed, "暗号化エラー bad.PDF", "暗号化エラー bad.PDF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Protect("u", c.master, "printing");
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

// Whatever program the record names (our tool, a renamed copy, a link to it,
// one that is gone), the work is done in process: no program is started, so
// no password can show in any process's command line, and no temporary goes
// into the program folder. The record keeps the name as the user set it.
TEST_F(PdfConcatCore, EveryToolNameWorksInProcess) {
    const std::string folder = root.path("tools/");
    Dir_Make(folder);
    // Programs that only record that they were started, and with what.
    for (const char* name : {"ConcatPDF", "MyConcat", "DecryptPDF"}) {
        ASSERT_EQ(File_Write_All(folder + name, "#!/bin/sh\necho \"$0 $*\" >> '" + ArgsLog() + "'\n"), 0);
        ::chmod((folder + name).c_str(), 0755);
    }
    ASSERT_EQ(::symlink((trv_test::BinDir() + "ConcatPDF").c_str(), (folder + "linked").c_str()), 0);
    // A work folder with a space.
    Dir_Make(root.path("my docs"));
    const std::string doc = root.path("my docs/x.PDF"), part = root.path("my docs/y.pdf");
    MakePdf(part, 1, "Y");
    for (const std::string& tool : {folder + "ConcatPDF", folder + "MyConcat", folder + "linked",
                                    root.path("gone/pdftool"), std::string()}) {
        SCOPED_TRACE(tool);
        MakePdf(doc, 2, "X");
        Protect("user-secret", "master-secret", "printing", tool, 256);
        std::string message;
        ASSERT_EQ(PDF2ANGO(doc, message, 0), 0) << message << Log();
        EXPECT_EQ(PageTexts(doc), "");
        EXPECT_EQ(PageTexts(doc, "user-secret"), "X1|X2|");
        ASSERT_EQ(PDF2UnANGO(doc, message, 0), 0) << message << Log();
        ASSERT_EQ(PdfConcat(doc, part), 1);
        EXPECT_EQ(PageTexts(doc), "X1|X2|Y1|");
        EXPECT_EQ(Pdf_Security().PdfAngoSoft, tool);
    }
    EXPECT_FALSE(File_Exist(ArgsLog())) << ReadFile(ArgsLog());
    for (const char* stem : {"ANGO", "$$"}) EXPECT_EQ(File_max(Program_Folder() + stem + "*"), 0) << stem;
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
    // Protected again with new settings of the same master password.
    Protect("u2", "m", "printing", "", 256);
    EXPECT_EQ(SecureOutput(out), "Security OK");
    EXPECT_EQ(PageTexts(out, "u2"), "R1|R2|R3|");
    EXPECT_NE(pdf_test::ShowEncryption(out, "m").find("R = 6"), std::string::npos);
    // A failing protection leaves the protected output as it was, not unprotected.
    const std::string protected_bytes = ReadFile(out);
    Protect("ユーザー", "m", "printing", "", 128);
    EXPECT_EQ(SecureOutput(out), "Security NG");
    EXPECT_EQ(ReadFile(out), protected_bytes);
    // Without a master password nothing is protected.
    MakePdf(out, 1, "R");
    Protect("u", "", "printing");
    EXPECT_EQ(SecureOutput(out), "Security NG");
    EXPECT_NE(pdf_test::ShowEncryption(out, "").find("File is not encrypted"), std::string::npos);
}

} // namespace
