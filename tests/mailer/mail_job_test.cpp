// The mail sender's start-up input: its settings file and the job line.
#include "mailer/mail_job.h"
#include "mailer_env.h"
#include "shared/base/codepage.h"
#include "shared/files/fileops.h"

#include <sys/stat.h>

namespace {

using trv_test::Slurp;

class Job : public mail_test::MailerEnv {
protected:
    void SetUp() override {
        MailerEnv::SetUp();
        std::filesystem::create_directories(dir / "報告 書");
        std::ofstream(dir / "報告 書/月次 report.PDF") << "%PDF";
        std::ofstream(dir / "a.pdf") << "%PDF";
    }
    std::string doc() const { return dir / "報告 書/月次 report.PDF"; }
};

TEST_F(Job, FieldsOfTheJobText) {
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> fields;
    } cases[] = {
        // A Linux path holds "/": the longest leading part naming a file is the attachment.
        {{doc() + "/a@x.jp/件名/本文/TRUE//"}, {doc(), "a@x.jp", "件名", "本文", "TRUE", "", ""}},
        // A body holding "/" shifts the later fields; the eighth and on are dropped.
        {{doc() + "/a@x.jp/s/and/or/TRUE/c@x.jp/b@x.jp"}, {doc(), "a@x.jp", "s", "and", "or", "TRUE", "c@x.jp"}},
        // Relative, from the current folder.
        {{"a.pdf/a@x.jp/s"}, {"a.pdf", "a@x.jp", "s"}},
        // "|" separates when the path is followed by it.
        {{doc() + "|a@x.jp|s|b"}, {doc(), "a@x.jp", "s", "b"}},
        {{"a.pdf|a@x.jp"}, {"a.pdf", "a@x.jp"}},
        // No file at the start: plain "/" fields.
        {{"missing.pdf/a@x.jp/s"}, {"missing.pdf", "a@x.jp", "s"}},
        // Not a job.
        {{"a.pdf"}, {}},
        {{}, {}},
        // Seven separate arguments are the fields themselves, "/" and all.
        {{doc(), "a@x.jp", "a/b", "x", "RUN", "", "", "eighth"}, {doc(), "a@x.jp", "a/b", "x", "RUN", "", ""}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(trv::Mail_Job_Fields(c.args, dir.str()), c.fields) << (c.args.empty() ? "(none)" : c.args[0]);
}

TEST_F(Job, DialogChoiceCopiesAndAttachment) {
    trv::MailProgramSettings ini;
    ini.cc = "cc@x.jp";
    ini.bcc = "bcc@x.jp";
    struct Case {
        std::string line;
        bool dialog;
        std::string to, cc, bcc;
    } cases[] = {
        {"/a@x.jp/s/b/TRUE//", true, "a@x.jp", "cc@x.jp", "bcc@x.jp"},
        {"/a@x.jp/s/b/true/my@x.jp/", true, "a@x.jp", "my@x.jp", "bcc@x.jp"},
        {"/a@x.jp/s/b///", true, "a@x.jp", "cc@x.jp", "bcc@x.jp"},
        {"/a@x.jp/s/b", true, "a@x.jp", "cc@x.jp", "bcc@x.jp"},
        {"/a@x.jp/s/b/run//", true, "a@x.jp", "cc@x.jp", "bcc@x.jp"},
        {"/a@x.jp/s/b/SEND//", false, "a@x.jp", "cc@x.jp", "bcc@x.jp"},  // another word with a recipient
        {"//s/b/SEND//", true, "", "cc@x.jp", "bcc@x.jp"},               // ... without one
    };
    for (const Case& c : cases) {
        trv::MailJob job = trv::Mail_Job_Read({doc() + c.line}, ini, dir.str());
        EXPECT_EQ(job.attachment, doc()) << c.line;
        EXPECT_EQ(job.dialog, c.dialog) << c.line;
        EXPECT_EQ(job.to + "|" + job.cc + "|" + job.bcc, c.to + "|" + c.cc + "|" + c.bcc) << c.line;
    }

    trv::MailJob seven = trv::Mail_Job_Read({doc() + "/a@x.jp/件名/一行目\\n二行目\\N三行目/TRUE//"}, ini, dir.str());
    EXPECT_EQ(seven.subject, "件名");
    EXPECT_EQ(seven.body, "一行目\r\n二行目\r\n三行目");

    // Relative paths are completed with the current folder; a path naming
    // no file loses its last character once (a stray quote), used either way.
    EXPECT_EQ(trv::Mail_Job_Read({"a.pdf|x@y"}, ini, dir.str()).attachment, dir / "a.pdf");
    EXPECT_EQ(trv::Mail_Job_Read({dir / "a.pdf\"", "x@y"}, ini, dir.str()).attachment, dir / "a.pdf");
    EXPECT_EQ(trv::Mail_Job_Read({dir / "b.pdf", "x@y"}, ini, dir.str()).attachment, dir / "b.pd");
    EXPECT_EQ(trv::Mail_Job_Read({dir / "報告", "x@y"}, ini, dir.str()).attachment, dir / "報");
    // No attachment: no job.
    EXPECT_EQ(trv::Mail_Job_Read({"a.pdf"}, ini, dir.str()).attachment, "");
    EXPECT_EQ(trv::Mail_Job_Read({"/x@y/s"}, ini, dir.str()).attachment, "");
}

TEST_F(Job, SettingsFileRoundTripsByteForByte) {
    const std::string path = trv::Mail_Program_Ini_Path();
    EXPECT_EQ(path, dir / "K3614.ini");
    trv::MailProgramSettings s;
    EXPECT_EQ(trv::Mail_Program_Ini_Load(s), 0);
    EXPECT_EQ(s.choice + s.program + s.cc + s.bcc, "");

    const std::string bytes = trv::Ansi_FromUtf8("OUTLOOK\r\n/usr/bin/mail client\r\n写し <cc@x.jp>\r\n\r\n");
    std::ofstream(path, std::ios::binary) << bytes << "fifth line\r\n";
    ASSERT_EQ(trv::Mail_Program_Ini_Load(s), 1);
    EXPECT_EQ(s.choice, "OUTLOOK");
    EXPECT_EQ(s.program, "/usr/bin/mail client");
    EXPECT_EQ(s.cc, "写し <cc@x.jp>");
    EXPECT_EQ(s.bcc, "");
    ASSERT_EQ(trv::Mail_Program_Ini_Save(s), 1);
    EXPECT_EQ(Slurp(path), bytes);  // four lines, the fifth gone
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(Job, SmtpSettingsFileRoundTripsByteForByte) {
    // Every line as the window and the SMTP module leave it: line 13 "0",
    // lines 9 and 12 kept, the signature last without a line break.
    trv::MailSettings& s = trv::Bsmtp();
    s.interval = "5";
    s.pop_server = "pop.example.jp";
    s.smtp_server = "smtp.example.jp";
    s.agent = "山田 <agent@example.jp>";
    s.password = "p@ss, 'word'";
    s.kept9 = "nine";
    s.kept12 = "twelve";
    s.spool_root = dir / "spool";
    s.permission = 1;
    s.auth = "POP";
    s.signature = "--\r\n署名\r\n三行目";
    ASSERT_EQ(trv::BSMTP_INI_SAVE(), 1);
    const std::string first = Slurp(trv::Bsmtp_Ini_Path());
    ASSERT_EQ(trv::BSMTP_INI_LOAD(), 1);
    EXPECT_EQ(trv::Bsmtp().password, "p@ss, 'word'");
    ASSERT_EQ(trv::BSMTP_INI_SAVE(), 1);
    EXPECT_EQ(Slurp(trv::Bsmtp_Ini_Path()), first);
    EXPECT_EQ(first.find("p@ss"), std::string::npos);
}

} // namespace
