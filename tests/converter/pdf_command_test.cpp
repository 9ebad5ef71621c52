// The ConcatPDF and DecryptPDF programs over the PDF layer, run as programs.
#include "converter/pdf_command.h"
#include "pdf_fixtures.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <random>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>

// Passed to posix_spawn below, so the child runs with the test's own environment.
extern char** environ;

using namespace trv;
using pdf_test::MakePdf;
using pdf_test::PageTexts;
using pdf_test::RunTool;

namespace {

// The programs themselves: exact command lines, passwords from standard
// input, exit status and no output on failure.
class PdfToolsProgram : public ::testing::Test {
protected:
    // Each page's text is its letter and number, so PageTexts gives "A1|A2|A3|" for a.pdf.
    void SetUp() override {
        MakePdf(dir / "a.pdf", 3, "A");
        MakePdf(dir / "b.pdf", 2, "B");
    }
    std::string tool(const char* name) { return trv_test::BinDir() + name; }
    // `dir / name` yields the full path as a std::string.
    trv_test::TempDir dir;
};

TEST_F(PdfToolsProgram, CommandLinesOfTheConverter) {
    const std::string a = dir / "a.pdf", b = dir / "b.pdf", enc = dir / "enc.pdf";
    int code = -1;
    // Order: /security BITS USER MASTER, then permission words, then /outfile OUT, then the input.
    // Giving modify-contents and modify-annotations is what makes "modify other" allowed.
    RunTool({tool("ConcatPDF"), "/security", "128", "u", "m", "printing", "modify-contents", "copy",
         "modify-annotations", "/outfile", enc, a}, &code);
    ASSERT_EQ(code, 0);
    // Opening with the master password shows the full permission set.
    EXPECT_NE(pdf_test::ShowEncryption(enc, "m").find("modify other: allowed"), std::string::npos);

    RunTool({tool("DecryptPDF"), "/password", "m", enc, dir / "dec.pdf"}, &code);
    ASSERT_EQ(code, 0);
    EXPECT_EQ(PageTexts(dir / "dec.pdf"), "A1|A2|A3|");

    RunTool({tool("ConcatPDF"), "/outfile", dir / "j.pdf", a, b}, &code);
    ASSERT_EQ(code, 0);
    EXPECT_EQ(PageTexts(dir / "j.pdf"), "A1|A2|A3|B1|B2|");

    // A "#FIRST-LAST" suffix on an input keeps only those pages.
    RunTool({tool("ConcatPDF"), "/outfile", dir / "x.pdf", a + "#2-3"}, &code);
    ASSERT_EQ(code, 0);
    EXPECT_EQ(PageTexts(dir / "x.pdf"), "A2|A3|");
}

TEST_F(PdfToolsProgram, PasswordsFromStandardInput) {
    const std::string a = dir / "a.pdf", enc = dir / "enc.pdf", dec = dir / "dec.pdf";
    // Each /stdin takes the next line in order. The CRLF on the first line checks that the "\r" is
    // not kept in the password, or "user pw" would not open the file.
    ASSERT_EQ(File_Write_All(dir / "pw2", "user pw\r\nmaster pw\n"), 0);
    ASSERT_EQ(File_Write_All(dir / "pw1", "master pw\n"), 0);
    int code = -1;
    // The third argument of RunTool is the file given as standard input.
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
    // A damaged file qpdf reads only with warnings, its second page gone.
    ASSERT_EQ(File_Write_All(dir / "damaged.pdf",
                             "%PDF-1.4\n1 0 obj << /Type /Catalog /Pages 2 0 R >> endobj\n"
                             "2 0 obj << /Type /Pages /Kids [3 0 R 5 0 R] /Count 2 >> endobj\n"
                             "3 0 obj << /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] >> endobj\n"
                             "trailer << /Root 1 0 R >>\n%%EOF\n"),
              0);
    // code is the exit status, and says is text that must appear on standard error. The cases use
    // 2 for a malformed command line and 1 for work that fails.
    struct Case {
        const char* name;
        std::vector<std::string> argv;
        int code;
        const char* says;
        std::string stdin_path;
    };
    // 40-bit RC4 is refused. A non-Latin user password with 128 bits is refused in favour of
    // AES-256, and an empty master password is refused. "a.pdf-none" does not exist, so the
    // message must name it.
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
        {"empty master password",
         {tool("ConcatPDF"), "/security", "256", "secretuser", "", "/outfile", out, a}, 1, "master", {}},
        {"aes128 beyond latin",
         {tool("ConcatPDF"), "/security", "128", "ユーザー", "m", "/outfile", out, a}, 1, "AES-256", {}},
        {"page zero", {tool("ConcatPDF"), "/outfile", out, a + "#0-2"}, 1, "its pages are 1 to 3", {}},
        {"damaged input protected",
         {tool("ConcatPDF"), "/security", "256", "u", "m", "/outfile", out, dir / "damaged.pdf"}, 1,
         "1 of its 2 pages cannot be read", {}},
        {"damaged input decrypted", {tool("DecryptPDF"), "/password", "m", dir / "damaged.pdf", out}, 1,
         "damaged", {}},
        {"decrypt wrong password", {tool("DecryptPDF"), "/password", "x", a + "-none", out}, 1, "a.pdf-none", {}},
        {"decrypt bad command", {tool("DecryptPDF"), "/pass", "x", a, out}, 2, "/password PASSWORD IN OUT", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int code = -1;
        std::string err;
        // RunTool returns standard output and fills err with standard error.
        std::string said = RunTool(c.argv, &code, c.stdin_path, &err);
        EXPECT_EQ(code, c.code);
        EXPECT_EQ(said, "");
        EXPECT_NE(err.find(c.says), std::string::npos) << err;
        // No failure, whether in parsing or in the work, may leave the output file behind.
        EXPECT_FALSE(File_Exist(out));
    }
}

// The programs keep an owner-only protection on what they join and cut.
TEST_F(PdfToolsProgram, OwnerProtectedInputStaysProtected) {
    const std::string owner = dir / "owner.pdf";
    // An empty user password lets anyone open the file. "m" only guards the permissions, which
    // forbid modifying.
    RunTool({"qpdf", "--encrypt", "", "m", "256", "--modify=none", "--", dir / "a.pdf", owner});
    // One join with another file and one cut of pages 2-3: both must carry over the owner password
    // and the restriction.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{dir / "b.pdf", owner}, std::vector<std::string>{owner + "#2-3"}}) {
        std::vector<std::string> argv{tool("ConcatPDF"), "/outfile", dir / "j.pdf"};
        argv.insert(argv.end(), args.begin(), args.end());
        int code = -1;
        RunTool(argv, &code);
        ASSERT_EQ(code, 0);
        const std::string shown = pdf_test::ShowEncryption(dir / "j.pdf", "");
        EXPECT_NE(shown.find("modify other: not allowed"), std::string::npos) << shown;
        EXPECT_NE(pdf_test::ShowEncryption(dir / "j.pdf", "m").find("Supplied password is owner password"),
                  std::string::npos);
    }
}

// A large join stopped while it writes leaves neither a temporary nor an
// output; while it lasts, the temporary is readable by its owner only.
TEST_F(PdfToolsProgram, StoppedJoinLeavesNoTemporary) {
    // One page carrying 4 MB of incompressible text: writing ten copies takes a while.
    std::mt19937 random(7);
    // 4 MiB of characters from '!' to 'z' ('!' + 0..89). The fixed seed keeps the file the same on
    // every run.
    std::string noise(4 << 20, ' ');
    for (char& c : noise) c = static_cast<char>('!' + random() % 90);
    // A PDF comment line inside the content stream. /Length must equal its exact size.
    const std::string body = "% " + noise + "\n";
    ASSERT_EQ(File_Write_All(dir / "big.txt",
                             "%PDF-1.4\n1 0 obj << /Type /Catalog /Pages 2 0 R >> endobj\n"
                             "2 0 obj << /Type /Pages /Kids [3 0 R] /Count 1 >> endobj\n"
                             "3 0 obj << /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] /Contents 4 0 R >> "
                             "endobj\n4 0 obj << /Length " +
                                 std::to_string(body.size()) + " >> stream\n" + body +
                                 "endstream endobj\ntrailer << /Root 1 0 R /Size 5 >>\n%%EOF\n"),
              0);
    // qpdf rewrites the hand-made text into a regular PDF. The text copy is removed so only
    // big.pdf remains.
    RunTool({"qpdf", dir / "big.txt", dir / "big.pdf"});
    std::filesystem::remove(dir / "big.txt");
    ASSERT_EQ(pdf_test::Pages(dir / "big.pdf"), 1);

    // rfind(prefix, 0) == 0 is a prefix test. It catches the output and any temporary named after
    // it.
    auto leftovers = [&] {
        std::vector<std::string> names;
        for (auto& e : std::filesystem::directory_iterator(dir.str()))
            if (e.path().filename().string().rfind("o.pdf", 0) == 0) names.push_back(e.path().filename());
        return names;
    };
    for (int sig : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(sig);
        std::vector<std::string> args{tool("ConcatPDF"), "/outfile", dir / "o.pdf"};
        // Ten copies of the 4 MB page make the write last long enough to be caught midway.
        for (int i = 0; i < 10; ++i) args.push_back(dir / "big.pdf");
        std::vector<char*> argv;
        // The pointers point into args, which must outlive the spawn.
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        // As from a terminal: the stop signals at their default, whatever the test runner set.
        posix_spawnattr_t attr;
        posix_spawnattr_init(&attr);
        sigset_t dfl;
        sigemptyset(&dfl);
        sigaddset(&dfl, SIGTERM);
        sigaddset(&dfl, SIGINT);
        // Without the POSIX_SPAWN_SETSIGDEF and POSIX_SPAWN_SETSIGMASK flags set below, these
        // attributes are ignored. Then an ignored or blocked SIGTERM/SIGINT inherited from the
        // runner could keep the program from reacting.
        posix_spawnattr_setsigdefault(&attr, &dfl);
        sigset_t none;
        sigemptyset(&none);
        posix_spawnattr_setsigmask(&attr, &none);
        posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
        pid_t pid = 0;
        ASSERT_EQ(posix_spawn(&pid, argv[0], nullptr, &attr, argv.data(), environ), 0);
        posix_spawnattr_destroy(&attr);
        // Stop it once its temporary is there, in the middle of writing.
        bool seen = false;
        int status = 0;
        // Polls about every millisecond, for at most 60000 rounds.
        for (int i = 0; i < 60000 && !seen; ++i) {
            if (std::vector<std::string> names = leftovers(); !names.empty()) {
                seen = true;
                struct stat st {};
                // The temporary may already be renamed or removed between the listing and the
                // stat, so the mode is checked only when stat succeeds.
                if (::stat((dir / names[0]).c_str(), &st) == 0) {
                    EXPECT_EQ(st.st_mode & 0777, 0600u) << names[0];
                }
                ::kill(pid, sig);
                break;
            }
            // If the join finishes before a temporary is seen, the loop stops, and the assertion
            // below reports it.
            if (::waitpid(pid, &status, WNOHANG) == pid) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_TRUE(seen) << "the join ended before its temporary was seen";
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        // The child must die of the signal itself, not exit with a status, and must leave nothing
        // beginning with "o.pdf".
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << status;
        EXPECT_EQ(leftovers(), std::vector<std::string>{});
    }
}

} // namespace
