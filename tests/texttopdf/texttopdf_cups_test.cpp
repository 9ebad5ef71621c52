// Text jobs end to end: a private print server with a queue set up by
// k3621-setup-printer (the converter's driver file), an account of this
// machine printing text files in UTF-8 and Shift_JIS with `lp` and with
// `K3621 FILE`; the PDFs that come back hold both the English and the
// Japanese line as text that pdftotext finds.
#include "shared/codepage.h"
#include "tests/converter/print_server.h"

#include <gtest/gtest.h>

namespace {

using conv_test::Capture;
using conv_test::Quiet;

constexpr const char* kQueue = "TRVTEXT";
const std::string kEnglish = "Plain text line";
const std::string kJapanese = "日本語の行です";

class TextJobs : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::string why = conv_test::Print_Server_Missing(); !why.empty()) GTEST_SKIP() << why;
        ::chmod(dir_.str().c_str(), 0755);
        ASSERT_TRUE(server_.Start(dir_.str() + "cups/"));
        ASSERT_EQ(Quiet(server_.Cmd({trv_test::BinDir() + "k3621-setup-printer", kQueue})), 0);
        ASSERT_TRUE(user_.Create("k3621x" + std::to_string(::getpid() % 100000), dir_.str() + "home"));
    }
    std::string Env(const std::string& name) const {
        return name == "server" ? "CUPS_SERVER=" + server_.Sock() : "TRV_ETC=" + server_.Etc_Trv();
    }
    // A file of the account's, in the given bytes.
    std::string UserFile(const std::string& name, const std::string& bytes) {
        const std::string from = dir_ / name;
        EXPECT_EQ(trv::File_Write_All(from, bytes), 0);
        return user_.Give(from, name);
    }
    static std::string Text(const std::string& pdf) { return Capture({"pdftotext", "-enc", "UTF-8", pdf, "-"}); }
    std::string CupsLog() const {
        std::string log;
        (void)trv::File_Read_Bytes(dir_.str() + "cups/log/error_log", log);
        return log;
    }

    trv_test::TempDir dir_;
    conv_test::PrintServer server_;
    conv_test::Account user_;
};

TEST_F(TextJobs, UnicodeAndShiftJisTextStaysSearchableText) {
    const std::string lines = kEnglish + "\n" + kJapanese + "\n";
    const struct Case {
        std::string file, bytes, charset;
    } cases[] = {
        {"utf8.txt", lines, "UTF-8"},
        {"sjis.txt", trv::Ansi_FromUtf8(lines), "Shift_JIS"},
    };
    for (const Case& c : cases) {
        const std::string doc = UserFile(c.file, c.bytes);
        ASSERT_EQ(Quiet(user_.As({Env("server")}, {"lp", "-d", kQueue, doc})), 0) << c.file;
    }
    ASSERT_TRUE(server_.Wait_Idle()) << CupsLog();
    for (const Case& c : cases) {
        const std::string pdf = user_.Work() + c.file + ".PDF";
        const std::string text = Text(pdf);
        EXPECT_NE(text.find(kEnglish), std::string::npos) << c.file << ": " << text << CupsLog();
        EXPECT_NE(text.find(kJapanese), std::string::npos) << c.file << ": " << text;
    }
    // The converter's own filter laid them out, each in the charset it came in.
    const std::string log = CupsLog();
    EXPECT_NE(log.find("k3621-texttopdf"), std::string::npos);
    for (const Case& c : cases) EXPECT_NE(log.find(" in " + c.charset + ","), std::string::npos) << c.charset;
}

TEST_F(TextJobs, ADocumentGivenToTheConverterComesBackAsText) {
    // K3621 prints the file onto the converter's printer (the machine's, as
    // k3621-setup-printer set it) and waits for it to come back.
    const std::string doc = UserFile("memo.txt", trv::Ansi_FromUtf8(kJapanese + "\n\f" + kEnglish + "\n"));
    trv::ProcessOptions opt;
    opt.stdin_path = "/dev/null";
    opt.stdout_path = dir_ / "k3621.out";
    opt.stderr_path = dir_ / "k3621.err";
    ASSERT_EQ(trv::Process_Run(user_.As({Env("server"), Env("etc")}, {trv_test::BinDir() + "K3621", doc}), opt).exit_code,
              0);
    const std::string pdf = user_.Work() + "memo.PDF";
    EXPECT_EQ(conv_test::Pages(pdf), 2);
    EXPECT_NE(Text(pdf).find(kJapanese), std::string::npos);
    EXPECT_NE(Capture({"pdftotext", "-f", "2", "-l", "2", pdf, "-"}).find(kEnglish), std::string::npos);
}

} // namespace
