// The ConcatPDF and DecryptPDF programs over the PDF layer, run as programs.
#include "converter/pdf_command.h"
#include "pdf_fixtures.h"

#include <gtest/gtest.h>

using namespace trv;
using pdf_test::MakePdf;
using pdf_test::PageTexts;
using pdf_test::RunTool;

namespace {

// The programs themselves: exact command lines, passwords from standard
// input, exit status and no output on failure.
class PdfToolsProgram : public ::testing::Test {
protected:
    void SetUp() override {
        MakePdf(dir / "a.pdf", 3, "A");
        MakePdf(dir / "b.pdf", 2, "B");
    }
    std::string tool(const char* name) { return trv_test::BinDir() + name; }
    trv_test::TempDir dir;
};

TEST_F(PdfToolsProgram, CommandLinesOfTheConverter) {
    const std::string a = dir / "a.pdf", b = dir / "b.pdf", enc = dir / "enc.pdf";
    int code = -1;
    RunTool({tool("ConcatPDF"), "/security", "128", "u", "m", "printing", "modify-contents", "copy",
         "modify-annotations", "/outfile", enc, a}, &code);
    ASSERT_EQ(code, 0);
    EXPECT_NE(pdf_test::ShowEncryption(enc, "m").find("modify other: allowed"), std::string::npos);

    RunTool({tool("DecryptPDF"), "/password", "m", enc, dir / "dec.pdf"}, &code);
    ASSERT_EQ(code, 0);
    EXPECT_EQ(PageTexts(dir / "dec.pdf"), "A1|A2|A3|");

    RunTool({tool("ConcatPDF"), "/outfile", dir / "j.pdf", a, b}, &code);
    ASSERT_EQ(code, 0);
    EXPECT_EQ(PageTexts(dir / "j.pdf"), "A1|A2|A3|B1|B2|");

    RunTool({tool("ConcatPDF"), "/outfile", dir / "x.pdf", a + "#2-3"}, &code);
    ASSERT_EQ(code, 0);
    EXPECT_EQ(PageTexts(dir / "x.pdf"), "A2|A3|");
}

TEST_F(PdfToolsProgram, PasswordsFromStandardInput) {
    const std::string a = dir / "a.pdf", enc = dir / "enc.pdf", dec = dir / "dec.pdf";
    ASSERT_EQ(File_Write_All(dir / "pw2", "user pw\r\nmaster pw\n"), 0);
    ASSERT_EQ(File_Write_All(dir / "pw1", "master pw\n"), 0);
    int code = -1;
    RunTool({tool("ConcatPDF"), "/security", "256", "/stdin", "/stdin", "printing", "/outfile", enc, a}, &code,
        dir / "pw2");
    ASSERT_EQ(code, 0);
    EXPECT_EQ(PageTexts(enc, "user pw"), "A1|A2|A3|");
    EXPECT_NE(pdf_test::ShowEncryption(enc, "master pw").find("Supplied password is owner password"),
              std::string::npos);
    RunTool({tool("DecryptPDF"), "/password", "/stdin", enc, dec}, &code, dir / "pw1");
    ASSERT_EQ(code, 0);
    EXPECT_EQ(PageTexts(dec), "A1|A2|A3|");
}

TEST_F(PdfToolsProgram, FailuresWriteNothingAndSayWhy) {
    const std::string a = dir / "a.pdf", out = dir / "out.pdf";
    ASSERT_EQ(File_Write_All(dir / "one-line", "only the user\n"), 0);
    struct Case {
        const char* name;
        std::vector<std::string> argv;
        int code;
        const char* says;
        std::string stdin_path;
    };
    const std::vector<Case> cases = {
        {"rc4 bits", {tool("ConcatPDF"), "/security", "40", "u", "m", "/outfile", out, a}, 2, "128 or 256", {}},
        {"unknown permission",
         {tool("ConcatPDF"), "/security", "128", "u", "m", "print", "/outfile", out, a}, 2, "\"print\"", {}},
        {"no /outfile", {tool("ConcatPDF"), "/security", "128", "u", "m", "printing", out, a}, 2, "/outfile", {}},
        {"two inputs to protect",
         {tool("ConcatPDF"), "/security", "128", "u", "m", "/outfile", out, a, a}, 2, "exactly one", {}},
        {"missing input", {tool("ConcatPDF"), "/outfile", out, a, dir / "none.pdf"}, 1, "none.pdf", {}},
        {"stdin ends early",
         {tool("ConcatPDF"), "/security", "128", "/stdin", "/stdin", "/outfile", out, a}, 1, "standard input",
         dir / "one-line"},
        {"decrypt wrong password", {tool("DecryptPDF"), "/password", "x", a + "-none", out}, 1, "a.pdf-none", {}},
        {"decrypt bad command", {tool("DecryptPDF"), "/pass", "x", a, out}, 2, "/password PASSWORD IN OUT", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int code = -1;
        std::string err;
        std::string said = RunTool(c.argv, &code, c.stdin_path, &err);
        EXPECT_EQ(code, c.code);
        EXPECT_EQ(said, "");
        EXPECT_NE(err.find(c.says), std::string::npos) << err;
        EXPECT_FALSE(File_Exist(out));
    }
}

} // namespace
