// The mail sender as the converter starts it: the program itself (a copy
// outside the build tree, no display) with its job line, handing the mail to
// recording stand-ins first on PATH, or to an SMTP sink.
#include "converter/conversion_run.h"
#include "converter/mail_start.h"
#include "mailer/mail_job.h"
#include "mailer_env.h"
#include "shared/base/codepage.h"
#include "shared/files/fileops.h"
#include "shared/platform/process.h"
#include "standins.h"

#include <sstream>
#include <unistd.h>

namespace {

using Argv = std::vector<std::string>;
using trv_test::Slurp;

class Program : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(dir / "bin");
        std::filesystem::copy_file(trv_test::BinDir() + "K3614", k3614());
        std::filesystem::create_directories(dir / "work");
        std::ofstream(doc()) << "%PDF";
        ::setenv("TRV_ROOT", (dir.str() + "root/").c_str(), 1);
        trv::Program_Name_Set("K3614");
        trv::Bsmtp_Program_Folder_Set(program_folder());
        ASSERT_EQ(trv::Dir_Make(program_folder()), 1);
    }
    void TearDown() override {
        trv::Bsmtp_Program_Folder_Set("");
        ::unsetenv("TRV_ROOT");
    }
    std::string k3614() const { return dir / "bin/K3614"; }
    std::string doc() const { return dir / "work/月次 report, v2.PDF"; }
    // A copy outside the build tree keeps its settings under the folder root.
    std::string program_folder() const { return dir.str() + "root/K3614/"; }
    void Ini(const std::string& text) {
        std::ofstream(program_folder() + "K3614.ini", std::ios::binary) << trv::Ansi_FromUtf8(text);
    }
    // Runs the program to its end; `err` gets its standard error.
    int Run(const Argv& args) {
        Argv argv = {k3614()};
        argv.insert(argv.end(), args.begin(), args.end());
        trv::ProcessOptions opt;
        opt.stderr_path = dir / "err.txt";
        opt.stdout_path = dir / "out.txt";
        opt.workdir = dir / "work";
        opt.timeout_ms = 30000;
        const trv::ProcessResult r = trv::Process_Run(argv, opt);
        err = Slurp(dir / "err.txt");
        return r.exit_code;
    }
    // This process's children as "<pid> <state>" from /proc ("Z" for one ended but not reaped).
    static std::vector<std::string> Children() {
        std::vector<std::string> out;
        for (const auto& e : std::filesystem::directory_iterator("/proc")) {
            std::ifstream stat(e.path() / "stat");
            std::string line;
            if (!std::getline(stat, line)) continue;
            // "pid (comm) state ppid ...": the command may hold spaces and parentheses.
            const std::size_t close = line.rfind(')');
            if (close == std::string::npos) continue;
            std::istringstream rest(line.substr(close + 1));
            std::string state;
            long ppid = 0;
            rest >> state >> ppid;
            if (ppid == ::getpid()) out.push_back(line.substr(0, line.find(' ')) + " " + state);
        }
        return out;
    }
    trv_test::TempDir dir;
    mail_test::StandIns standins{dir.str(), {"xdg-email", "thunderbird", "mailprog"}};
    std::string err;
};

TEST_F(Program, ConvertersMailButtonOpensTheComposeWindowWithTheFile) {
    // The line the main window's "Mail" builds for its result.
    trv::ConverterSettings s;
    s.WorkFolder = dir / "work/";
    s.MailTo = "山田 <yamada@example.jp>";
    s.MailToCheck = 1;
    trv::ResultView v;
    v.name = "月次 report, v2.PDF";
    EXPECT_EQ(trv::Mail_Job_Line(s.MailTo, v.name, v.name, doc(), "TRUE", "", ""), trv::Mail_JobLine(v, s));

    Ini("\r\n\r\ncopy@example.jp\r\n\r\n");
    ASSERT_EQ(trv::Start_K3614_With(k3614(), s.MailTo, v.name, v.name, doc(), "TRUE", "", ""), 1);
    EXPECT_EQ(standins.Recorded(10000), (Argv{"xdg-email", "--utf8", "--to", s.MailTo, "--cc", "copy@example.jp", "--subject",
                                              v.name, "--body", v.name, "--attach", doc()}));
    // The mail sender ends once the mail is handed over, and is reaped: no
    // <defunct> child stays behind the converter (which may live on as the session).
    std::vector<std::string> left;
    for (int i = 0; i < 200; ++i) {
        left = Children();
        if (left.empty()) break;
        ::usleep(50000);
    }
    EXPECT_TRUE(left.empty()) << left.front();
}

TEST_F(Program, DispatchOnTheSettingsChoice) {
    const std::string job = doc() + "/a@x.jp/件名/一行目\\n二行目/TRUE//";
    Ini("EXE\r\n" + standins.Path("mailprog") + "\r\n\r\n\r\n");
    EXPECT_EQ(Run({job}), 0) << err;
    EXPECT_EQ(standins.Recorded(10000), (Argv{"mailprog", doc()}));

    standins.Clear();
    Ini("EXE\r\n" + dir / "no such program" + "\r\n\r\n\r\n");
    EXPECT_EQ(Run({job}), 1);
    EXPECT_NE(err.find("ERR=" + dir / "no such program"), std::string::npos) << err;

    Ini("OUTLOOK\r\n\r\ncc@x.jp\r\n\r\n");
    EXPECT_EQ(Run({job}), 0) << err;
    Argv got = standins.Recorded(10000);
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0], "thunderbird");
    EXPECT_EQ(got[2].find("cc="), std::string::npos) << "cc is not passed on this path";
    EXPECT_NE(got[2].find("body=%E4%B8%80%E8%A1%8C%E7%9B%AE%0A"), std::string::npos) << got[2];

    standins.Clear();
    Ini("EXPRESS\r\n\r\n\r\n\r\n");
    EXPECT_EQ(Run({doc(), "a@x.jp", "s", "b", "", "", "bcc@x.jp"}), 0) << err;
    EXPECT_EQ(standins.Recorded(), (Argv{"xdg-email", "--utf8", "--to", "a@x.jp", "--bcc", "bcc@x.jp", "--subject", "s",
                                         "--body", "b", "--attach", doc()}));
}

TEST_F(Program, WithoutAJobOrWithoutAClient) {
    EXPECT_EQ(Run({"月次 report, v2.PDF"}), 2);  // no separator: the settings window, which needs a display
    EXPECT_NE(err.find("no mail job"), std::string::npos) << err;
    EXPECT_TRUE(standins.Recorded().empty());

    standins.Exit_With(3);  // xdg-email finds no mail client: the user is told, not left waiting
    EXPECT_EQ(Run({doc() + "/a@x.jp/s/b/TRUE//"}), 1);
    EXPECT_NE(err.find("ERROR: 3 - MAPI login failure"), std::string::npos) << err;
    EXPECT_NE(Slurp(program_folder() + "K3614.ERR").find("ERROR: 3"), std::string::npos);
}

TEST_F(Program, NoDialogSubmitsOverSmtpWhenSetUpElseOpensTheComposeWindow) {
    const std::string job = doc() + "/a@x.jp/件名/本文/SEND//";
    EXPECT_EQ(Run({job}), 0) << err;
    EXPECT_NE(err.find("SMTP"), std::string::npos) << "says why the compose window opens: " << err;
    EXPECT_EQ(standins.Recorded().at(0), "xdg-email");

    standins.Clear();
    mail_test::ServerProcess sink("smtp_sink.py", {"--dir", dir.str()}, dir.str());
    ASSERT_GT(sink.port(), 0);
    trv::BSMTP_INI_LOAD();
    trv::MailSettings& s = trv::Bsmtp();
    s.smtp_server = "127.0.0.1";
    s.port = std::to_string(sink.port());
    s.agent = "agent@example.jp";
    ASSERT_EQ(trv::BSMTP_INI_SAVE(), 1);
    EXPECT_EQ(Run({job}), 0) << err;
    EXPECT_TRUE(standins.Recorded().empty()) << "no compose window";
    const std::string got = Slurp(dir / "001.txt");
    EXPECT_NE(got.find("Subject: 件名\n"), std::string::npos) << got;
    EXPECT_NE(got.find("File: 月次 report, v2.PDF\t4\t"), std::string::npos) << got;
}

} // namespace
