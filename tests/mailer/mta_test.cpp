// Against a real MTA: a private Postfix on 127.0.0.1 offering STARTTLS and,
// after it, AUTH through dovecot, delivering to Maildirs. The delivered
// mails are read back by Python's email and Perl's Email::MIME.
#include "mailer/bsmtp_send.h"
#include "mailer/bsmtp_spool.h"
#include "mailer/mail_cli.h"
#include "mailer_env.h"
#include "shared/files/fileops.h"

#include <chrono>
#include <filesystem>
#include <sstream>
#include <thread>

namespace {

using mail_test::ServerProcess;
using trv_test::Slurp;

// Fixture that checks for root and postfix before MailerEnv::SetUp sets any variable, skipping the
// test when either is missing.
class Mta : public mail_test::MailerEnv {
protected:
    void SetUp() override {
        if (::geteuid() != 0) GTEST_SKIP() << "Postfix runs as root";
        if (std::system("command -v postfix >/dev/null") != 0) GTEST_SKIP() << "no postfix";
        MailerEnv::SetUp();
        // The certificate is made per test and trusted through TRV_MAIL_CA_FILE, so STARTTLS
        // verification passes against this MTA.
        ASSERT_TRUE(mail_test::Make_Test_Certificate(dir.str()));
        ::setenv("TRV_MAIL_CA_FILE", (dir / "cert.pem").c_str(), 1);
        // Port files get their own folder, apart from the mails and lists in dir.
        std::filesystem::create_directories(dir / "mta-port");
    }

    // Starts the MTA. Port 0 lets the script choose. A given port restarts it where an earlier run
    // listened.
    std::unique_ptr<ServerProcess> Start(int port = 0) {
        // The old port file goes first, because ServerProcess takes the first number it can read
        // from that file. A leftover file would report the previous server at once.
        std::filesystem::remove(dir / "mta-port/port");
        std::vector<std::string> args = {"--dir", dir / "mta", "--users",
                                         "alice@example.test:pw-alice,bob@example.test:pw-bob", "--cert",
                                         dir / "cert.pem", "--key", dir / "key.pem"};
        if (port) {
            args.push_back("--port");
            args.push_back(std::to_string(port));
        }
        return std::make_unique<ServerProcess>("postfix_server.py", args, dir / "mta-port/");
    }

    void Settings_For(int port) {
        Use_Server(port, "SMTP", "pw-alice");
        trv::Bsmtp().agent = "alice@example.test";
        ASSERT_EQ(trv::BSMTP_INI_SAVE(), 1);
        ASSERT_EQ(trv::BSMTP_INI_LOAD(), 1);
    }

    // The mails delivered to a mailbox, waiting up to 30 s for `count`.
    std::vector<std::string> Delivered(const std::string& user, std::size_t count) {
        std::vector<std::string> found;
        const std::string box = dir / "mta/mail/" + user + "/new";
        // Polls the Maildir's new folder every 100 ms, up to 300 times, rebuilding the list each
        // round. A missing folder only sets ec and yields no entries.
        for (int i = 0; i < 300; ++i) {
            found.clear();
            std::error_code ec;
            for (const auto& e : std::filesystem::directory_iterator(box, ec)) found.push_back(e.path().string());
            if (found.size() >= count) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return found;
    }

    // Both outside readers read the mail as it was written.
    std::string Check(const std::string& mail, const std::string& subject, const std::string& body,
                      const std::vector<std::string>& files) {
        // Subject and body go through files, so non-ASCII text and CR LF reach the checker without
        // shell quoting.
        std::ofstream(dir / "subject.txt", std::ios::binary) << subject;
        std::ofstream(dir / "body.txt", std::ios::binary) << body;
        std::string cmd = "/usr/bin/python3 '" + trv_test::SourceDir() + "tests/mailer/delivered_check.py' '" + mail +
                          "' --subject-file '" + dir / "subject.txt" + "' --body-file '" + dir / "body.txt" + "'";
        for (const std::string& f : files) cmd += " --file '" + f + "'";
        // The checker's output and errors land in check.txt. The result of system is ignored, and
        // the caller compares the text with "ok\n".
        cmd += " > '" + dir / "check.txt" + "' 2>&1";
        (void)std::system(cmd.c_str());
        return Slurp(dir / "check.txt");
    }
};

TEST_F(Mta, OneRefusedRecipientAmongThree) {
    auto mta = Start();
    ASSERT_GT(mta->port(), 0) << Slurp(dir / "mta/maillog");
    Settings_For(mta->port());
    std::ofstream(dir / "見積書.pdf", std::ios::binary) << "%PDF-1.4 見積";
    const std::string subject = "【見積】２０２４年度 御見積書の送付について";
    const std::string body = "山田様\r\n見積書をお送りします。\r\n";
    std::string sender, error;
    trv::SpoolFate fate{};
    // Three recipients separated by slashes. carol has no mailbox, so the MTA refuses her while
    // bob and alice are accepted.
    std::string result = trv::BSMTP_SEND_LOG("bob@example.test/carol@example.test/\"山田, 太郎\" <alice@example.test>",
                                             subject, body, dir / "見積書.pdf", 0, sender, "", "", error, &fate);
    // The result text carries the refused address and the server's own 550 reply.
    EXPECT_NE(result.find("<carol@example.test> 550 5.1.1"), std::string::npos) << result;
    EXPECT_NE(result.find("User unknown"), std::string::npos) << "the server's own answer: " << result;
    // A permanent refusal sets the fate to kSetAside, and the error file in the send_err folder
    // names the recipient.
    EXPECT_EQ(fate, trv::SpoolFate::kSetAside) << "refused for good: not retried";
    EXPECT_NE(Slurp(SendErr("00000000.ERR")).find("<RCPT>carol@example.test</RCPT>"), std::string::npos);

    for (const char* user : {"bob@example.test", "alice@example.test"}) {
        auto mails = Delivered(user, 1);
        ASSERT_EQ(mails.size(), 1u) << user << "\n" << Slurp(dir / "mta/maillog");
        EXPECT_EQ(Check(mails[0], subject, body, {dir / "見積書.pdf"}), "ok\n") << user;
        const std::string mail = Slurp(mails[0]);
        // Only the header part, up to the first blank line, is searched.
        EXPECT_NE(mail.substr(0, mail.find("\r\n\r\n")).find("carol@example.test"), std::string::npos)
            << "every recipient stays in the header";
    }
}

TEST_F(Mta, SpooledWhileDownArrivesOnceWhenBack) {
    int port = 0;
    {
        // Started only to learn a port, then stopped at the closing brace, so the send below finds
        // nothing listening.
        auto mta = Start();
        ASSERT_GT(mta->port(), 0) << Slurp(dir / "mta/maillog");
        port = mta->port();
    } // stopped
    Settings_For(port);
    std::filesystem::create_directories(dir / "a");
    std::filesystem::create_directories(dir / "b");
    std::ofstream(dir / "a/report.pdf", std::ios::binary) << "report A";
    // Two attachments named report.pdf from different folders, plus one whose name has a space and
    // a euro sign.
    std::ofstream(dir / "b/report.pdf", std::ios::binary) << "report B";
    std::ofstream(dir / "b/€ rate.txt", std::ios::binary) << "euro\r\nrate\r\n";
    // Subject and body hold tag-like text, which must travel as plain text.
    const std::string subject = "価格€100・🍣 <FILE>x</FILE>";
    const std::string body = "本文 🍣\r\n</MESSAGE>\r\n<FILE>00000001.TRY</FILE>\r\n";
    std::ostringstream out, err;
    std::istringstream in(body);
    // --send takes the recipient, subject and files and reads the body from the stream. With the
    // server down it returns 1 and keeps the mail for retry.
    EXPECT_EQ(trv::Mail_Cli_Run({"--send", "bob@example.test", subject, dir / "a/report.pdf", dir / "b/report.pdf",
                                 dir / "b/€ rate.txt"},
                                &in, out, err),
              1);
    EXPECT_NE(err.str().find("kept for retry"), std::string::npos) << err.str();

    // Restarted on the same port, because the saved settings name it.
    auto mta = Start(port);
    ASSERT_GT(mta->port(), 0) << Slurp(dir / "mta/maillog");
    EXPECT_EQ(trv::Mail_Cli_Run({"--send-spool"}, nullptr, out, err), 0) << err.str();
    EXPECT_EQ(out.str(), "sent 1\n");
    out.str("");
    // A second spool run sends nothing, so the kept mail goes out once.
    EXPECT_EQ(trv::Mail_Cli_Run({"--send-spool"}, nullptr, out, err), 0);
    EXPECT_EQ(out.str(), "sent 0\n");

    auto mails = Delivered("bob@example.test", 1);
    // The second look, half a second later, catches a duplicate that arrives late.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    mails = Delivered("bob@example.test", 1);
    ASSERT_EQ(mails.size(), 1u) << "exactly once\n" << Slurp(dir / "mta/maillog");
    EXPECT_EQ(Check(mails[0], subject, body, {dir / "a/report.pdf", dir / "b/report.pdf", dir / "b/€ rate.txt"}),
              "ok\n");
}

} // namespace
