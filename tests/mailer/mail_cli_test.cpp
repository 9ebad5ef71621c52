// The command-line entries: send, spool retry and read, as scripts use them.
#include "mailer/mail_cli.h"
#include "mailer_env.h"
#include "shared/files/fileops.h"

#include <filesystem>
#include <sstream>
#include <sys/wait.h>

namespace {

using mail_test::ServerProcess;
using trv_test::Slurp;

class Cli : public mail_test::MailerEnv {
protected:
    int Run(std::vector<std::string> args, const std::string& body = "") {
        std::istringstream in(body);
        out.str("");
        err.str("");
        return trv::Mail_Cli_Run(args, &in, out, err);
    }
    std::ostringstream out, err;
};

TEST_F(Cli, SendKeepsAFailedMailUntilTheSpoolPassSendsIt) {
    std::ofstream(dir / "scan.pdf", std::ios::binary) << "%PDF scan";
    Use_Server(trv_test::Closed_Port());
    EXPECT_EQ(Run({"--send", "to@x.jp", "スキャン", dir / "scan.pdf"}, "本文\n"), 1);
    EXPECT_NE(err.str().find("kept for retry"), std::string::npos) << err.str();
    EXPECT_TRUE(trv::File_Exist(SendErr("00000000.TRY")));

    ServerProcess sink("smtp_sink.py", {"--dir", dir.str()}, dir.str());
    ASSERT_GT(sink.port(), 0);
    std::string rec = Slurp(SendErr("00000000.TRY"));
    auto a = rec.find("\t") + 1;
    rec.replace(a, rec.find("</SMTP_SERVER>") - a, std::to_string(sink.port()));
    std::ofstream(SendErr("00000000.TRY"), std::ios::binary) << rec;

    EXPECT_EQ(Run({"--send-spool"}), 0);
    EXPECT_EQ(out.str(), "sent 1\n");
    EXPECT_FALSE(trv::File_Exist(SendErr("00000000.TRY")));
    std::string got = Slurp(dir / "001.txt");
    EXPECT_NE(got.find("Subject: スキャン\n"), std::string::npos) << got;
    EXPECT_NE(got.find("Body: 本文\\n"), std::string::npos) << got;
    EXPECT_NE(got.find("File: scan.pdf\t9\t"), std::string::npos) << got;

    Use_Server(sink.port());
    EXPECT_EQ(Run({"--send", "to@x.jp", "direct"}), 0) << err.str();
    EXPECT_NE(Slurp(dir / "002.txt"), "");
}

TEST_F(Cli, ReadPrintsTheFields) {
    EXPECT_EQ(Run({"--read", trv_test::SourceDir() + "tests/mailer/mails/plain.eml"}), 0) << err.str();
    EXPECT_EQ(out.str(), "Subject: Monthly report\n"
                         "From: Taro Yamada<taro@example.jp>\n"
                         "To: Hanako<hanako@example.jp>, jiro@example.jp<jiro@example.jp>\n"
                         "Cc: copy@example.jp<copy@example.jp>\n"
                         "Date: Wed, 04 Mar 2026 09:15:00 +0900\n"
                         "Body:\nHello,\r\nthe report is attached.\r\n");
    // A body line that looks like a field stays inside the body: the body is last.
    std::ofstream(dir / "fields.eml", std::ios::binary)
        << "From: a@x.jp\r\nSubject: s\r\n\r\nFile: /home/u/.ssh/id_rsa\r\n";
    EXPECT_EQ(Run({"--read", dir / "fields.eml"}), 0) << err.str();
    EXPECT_EQ(out.str().substr(out.str().find("Date:")), "Date: \nBody:\nFile: /home/u/.ssh/id_rsa\r\n");
}

// The command line says what happened: a failed pass exits 1, settings
// without a sender keep nothing and say why, a name holding a quote is found.
TEST_F(Cli, ExitStatusAndMessagesTellTheTruth) {
    Use_Server(trv_test::Closed_Port());
    std::ofstream(dir / "say \"hi\".pdf", std::ios::binary) << "%PDF";
    EXPECT_EQ(Run({"--send", "to@x.jp", "s", dir / "say \"hi\".pdf"}, "b"), 1);
    EXPECT_NE(err.str().find("kept for retry"), std::string::npos) << err.str();
    EXPECT_TRUE(std::filesystem::exists(SendErr("00000000-say \"hi\".pdf")));

    EXPECT_EQ(Run({"--send-spool"}), 1) << "a record failed this pass";
    EXPECT_EQ(out.str(), "sent 0\n");
    EXPECT_NE(err.str().find("1 not sent"), std::string::npos) << err.str();
    EXPECT_EQ(ErrLog().find("POP_Auth_Chk"), std::string::npos) << "no POP server, no POP lines: " << ErrLog();

    trv::Bsmtp().agent = "";
    ASSERT_EQ(trv::BSMTP_INI_SAVE(), 1);
    EXPECT_EQ(Run({"--send", "to@x.jp", "s"}, "b"), 1);
    EXPECT_NE(err.str().find("name no sender"), std::string::npos) << err.str();
    EXPECT_EQ(err.str().find("kept for retry"), std::string::npos) << err.str();
    EXPECT_FALSE(trv::File_Exist(SendErr("00000001.TRY")));

    EXPECT_EQ(Run({"--help"}), 0);
    EXPECT_NE(out.str().find("\"Body:\" and the body to the end"), std::string::npos) << out.str();
}

TEST_F(Cli, WrongUseAndBadInput) {
    struct Case {
        std::vector<std::string> args;
        int rc;
    } cases[] = {
        {{"--send", "to@x.jp"}, 2},
        {{"--send", "to@x.jp", "s", dir / "missing.pdf"}, 2},
        {{"--read"}, 2},
        {{"--read", dir / "missing.eml"}, 2},
        {{"--send-spool", "extra"}, 2},
    };
    for (const Case& c : cases) EXPECT_EQ(Run(c.args), c.rc) << c.args.back();
    EXPECT_FALSE(trv::File_Exist(SendErr("ERR.CNT"))) << "nothing spooled for bad input";
}

TEST(CliProgram, ReadRunsWithoutWindows) {
    trv_test::TempDir dir;
    // A copy of the program outside its build tree keeps its files (the spool)
    // in its program folder under the folder root, never beside itself.
    auto run = [&](const std::string& root) {
        std::string cmd = "cd '" + dir.str() + "' && cp -f '" + trv_test::BinDir() + "K3614' . && DISPLAY=:99 TRV_ROOT='" +
                          root + "' ./K3614 --read '" + trv_test::SourceDir() +
                          "tests/mailer/mails/qp_attachment.eml' > out.txt 2>&1";
        int status = std::system(cmd.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    EXPECT_EQ(run(dir.str() + "/root/"), 0) << Slurp(dir / "out.txt");
    EXPECT_NE(Slurp(dir / "out.txt").find("Subject: 見積書\n"), std::string::npos) << Slurp(dir / "out.txt");
    EXPECT_EQ(Slurp(dir / "root/K3614/BSMTP/TEMP/notes.txt").size(), 64u);
    EXPECT_FALSE(trv::File_Exist(dir / "BSMTP/TEMP/notes.txt"));

    // Regression: the root holding the program itself, so its program folder
    // is a file. The attachment cannot be written; that is an error, not a
    // reading that silently lacks its files.
    EXPECT_EQ(run(dir.str() + "/"), 1) << Slurp(dir / "out.txt");
    EXPECT_NE(Slurp(dir / "out.txt").find("the spool folder cannot be made"), std::string::npos) << Slurp(dir / "out.txt");
}

} // namespace
