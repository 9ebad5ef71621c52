// Submission through the settings: recipients, sender, results, the POP
// login check and the support-call mails, against real servers.
#include "mailer/bsmtp_send.h"
#include "mailer_env.h"
#include "shared/files/fileops.h"
#include "shared/jcode/jcode.h"

#include <ctime>

namespace {

using mail_test::ServerProcess;
using trv_test::Slurp;

// The fixture adds nothing of its own; dir, Use_Server and the other helpers used below come from
// MailerEnv.
class Send : public mail_test::MailerEnv {};

TEST_F(Send, RecipientsAndSenderReachTheServer) {
    // The sink writes each mail it accepts to dir as a numbered text file (001.txt, 002.txt, ...),
    // and the checks below read those files back.
    ServerProcess sink("smtp_sink.py", {"--dir", dir.str()}, dir.str());
    ASSERT_GT(sink.port(), 0);
    // Use_Server points the mail settings at the sink's port, so it has to run before any send.
    Use_Server(sink.port());
    // Each case gives the To, Cc and Bcc arguments, then the Rcpt line and the header line
    // expected in the sink file. The first two cases show that "/" and "," both split To and that
    // an empty item between two commas is dropped. The last case shows that Bcc addresses are in
    // Rcpt but never in a header.
    struct Case {
        const char *to, *cc, *bcc, *rcpt, *headers;
    } cases[] = {
        {"a@x.jp/b@x.jp", "", "", "Rcpt: a@x.jp,b@x.jp\n", "To: a@x.jp, b@x.jp\n"},
        {"a@x.jp,,b@x.jp", "", "", "Rcpt: a@x.jp,b@x.jp\n", "To: a@x.jp, b@x.jp\n"},
        {"", "c@x.jp", "", "Rcpt: c@x.jp\n", "Cc: c@x.jp\n"},
        {"a@x.jp", "c@x.jp,d@x.jp", "e@x.jp", "Rcpt: a@x.jp,c@x.jp,d@x.jp,e@x.jp\n", "Cc: c@x.jp, d@x.jp\n"},
    };
    // n pairs the n-th successful send with the file 00n.txt, so this relies on the sink writing
    // exactly one file per accepted mail, in order.
    int n = 0;
    for (const Case& c : cases) {
        std::string sender = "from@x.jp", error;
        // sender is an in/out argument. An empty return means success, and error carries the
        // detail, which is streamed here when the check fails.
        EXPECT_EQ(trv::BSMTP_SEND(c.to, "s", "b", "", 0, sender, c.cc, c.bcc, error), "") << c.to << error;
        char name[16];
        std::snprintf(name, sizeof name, "%03d.txt", ++n);
        std::string got = Slurp(dir / name);
        EXPECT_NE(got.find(c.rcpt), std::string::npos) << got;
        EXPECT_NE(got.find(c.headers), std::string::npos) << got;
        EXPECT_NE(got.find("MailFrom: from@x.jp\n"), std::string::npos) << got;
        EXPECT_EQ(got.find("Bcc"), std::string::npos) << got;
    }
    // Nothing to send is no error and sends nothing.
    std::string sender, error;
    EXPECT_EQ(trv::BSMTP_SEND("", "s", "b", "", 0, sender, "", "", error), "");
    // The four cases above used 001 to 004, so a 005.txt here would mean the empty send reached
    // the sink.
    EXPECT_FALSE(trv::File_Exist(dir / "005.txt"));
}

TEST_F(Send, SignatureAndAuthenticatedSender) {
    ::setenv("TRV_MAIL_PLAIN_AUTH", "1", 1); // the test server has no TLS
    ServerProcess sink("smtp_sink.py", {"--dir", dir.str(), "--auth", "agent@example.jp:pw"}, dir.str());
    ASSERT_GT(sink.port(), 0);
    // The extra arguments give the login mode and the password, which must match what the sink was
    // started with.
    Use_Server(sink.port(), "SMTP", "pw");
    // The agent, display name included, becomes the From header and its bare address becomes the
    // login. The sender argument below does not replace it.
    trv::Bsmtp().agent = "受付 <agent@example.jp>";
    trv::Bsmtp().signature_on = 1;
    // The signature uses CRLF. The sink records line breaks in the body as the two characters
    // "\n", hence the escaped form checked below.
    trv::Bsmtp().signature = "-- \r\n署名";
    std::string sender = "ignored@x.jp", error;
    ASSERT_EQ(trv::BSMTP_SEND("to@x.jp", "s", "本文", "", 0, sender, "", "", error), "") << error;
    std::string got = Slurp(dir / "001.txt");
    EXPECT_NE(got.find("From: 受付 <agent@example.jp>\n"), std::string::npos) << got;
    EXPECT_NE(got.find("Auth: agent@example.jp\n"), std::string::npos) << got;
    // The body, one empty line, then the signature.
    EXPECT_NE(got.find("Body: 本文\\n\\n-- \\n署名"), std::string::npos) << got;
    // Sender_With_Login returns the address in angle brackets (keeping a display name when one is
    // given), a tab, and then "address:password", built from the bare address and the configured
    // password.
    EXPECT_EQ(trv::Sender_With_Login("a@x.jp"), "<a@x.jp>\ta@x.jp:pw");
    EXPECT_EQ(trv::Sender_With_Login("名前 <a@x.jp>"), "名前 <a@x.jp>\ta@x.jp:pw");
}

TEST_F(Send, RefusedMailNamesHostAndPort) {
    // --refuse makes the sink reject the mail.
    ServerProcess sink("smtp_sink.py", {"--dir", dir.str(), "--refuse"}, dir.str());
    ASSERT_GT(sink.port(), 0);
    Use_Server(sink.port());
    std::string sender, error;
    std::string result = trv::BSMTP_SEND("to@x.jp", "s", "b", "", 0, sender, "", "", error);
    EXPECT_NE(error, "");
    EXPECT_EQ(result, error + " 127.0.0.1-" + std::to_string(sink.port()));
}

TEST_F(Send, OutlookChoiceWithoutMailClientIsNoSuccess) {
    // With the outlook option on and no client hook installed, BSMTP_SEND_LOG has to return a
    // non-empty result.
    trv::Bsmtp().outlook = 1;
    std::string sender, error;
    EXPECT_NE(trv::BSMTP_SEND_LOG("to@x.jp", "s", "b", "", 0, sender, "", "", error), "");
    std::string seen;
    // This hook takes the place of the mail client on the outlook path. It receives to as the
    // first argument and the subject as the fourth, and an empty return reports success.
    trv::Bsmtp_Outlook_Set([&](const std::string& to, const std::string&, const std::string&, const std::string& s,
                               const std::string&, const std::string&) {
        seen = to + "|" + s;
        return std::string();
    });
    EXPECT_EQ(trv::BSMTP_SEND("to@x.jp", "s", "b", "", 0, sender, "", "", error), "");
    EXPECT_EQ(seen, "to@x.jp|s");
    // The hook is removed so that later tests run without it.
    trv::Bsmtp_Outlook_Set(nullptr);
}

TEST_F(Send, PopLoginCheck) {
    if (::geteuid() != 0) GTEST_SKIP() << "dovecot runs as root";
    // The certificate and key are made in dir. TRV_MAIL_CA_FILE names the certificate so the
    // client accepts the test POP server's TLS.
    ASSERT_TRUE(mail_test::Make_Test_Certificate(dir.str()));
    ::setenv("TRV_MAIL_CA_FILE", (dir / "cert.pem").c_str(), 1);
    ServerProcess pop("pop3_server.py",
                      {"--dir", dir.str(), "--user", "alice@example.jp:secret", "--cert", dir / "cert.pem", "--key",
                       dir / "key.pem"},
                      dir.str());
    ASSERT_GT(pop.port(), 0);
    trv::Bsmtp().pop_server = "127.0.0.1:" + std::to_string(pop.port());
    trv::Bsmtp().agent = "alice@example.jp";
    trv::Bsmtp().password = "secret";
    // Empty arguments fall back to the agent and password in the settings. A result of 1 means the
    // login succeeded, and it leaves no last error.
    EXPECT_EQ(trv::POP_Auth_Chk("", "", ""), 1);
    EXPECT_EQ(trv::POP_Last_Error(), "");
    // A password given as the second argument overrides the settings. On failure the result is 0
    // and the last error names the agent.
    EXPECT_EQ(trv::POP_Auth_Chk("", "wrong", ""), 0);
    EXPECT_EQ(trv::POP_Last_Error(), "POP認証エラー/alice@example.jp");
    // The error log is CP932 and is decoded before the search. It has to name the server without
    // containing the password that was tried.
    std::string log = trv::Cp932_Dec(ErrLog());
    EXPECT_NE(log.find("POP_Auth_Chk/POP Before SMTP認証エラー/127.0.0.1:"), std::string::npos) << log;
    EXPECT_EQ(log.find("wrong"), std::string::npos);
    // With no POP server the password goes nowhere.
    trv::Bsmtp().pop_server.clear();
    ASSERT_EQ(trv::BSMTP_INI_SAVE(), 1);
    // With no POP server set, the check fails even though agent and password are present.
    EXPECT_EQ(trv::POP_Auth_Chk("", "", ""), 0);
}

TEST_F(Send, SupportCallAndWakeUpOncePerRun) {
    // Until a support address is set, Call_Mail returns this message instead of sending.
    EXPECT_EQ(trv::Call_Mail("K3614", "TEST"), "メールＡＤが未設定");
    ServerProcess sink("smtp_sink.py", {"--dir", dir.str()}, dir.str());
    ASSERT_GT(sink.port(), 0);
    Use_Server(sink.port());
    trv::Bsmtp().support_address = "help@x.jp";
    trv::Bsmtp().wakeup = 1;
    trv::Bsmtp().wakeup_time = "07:00";
    ASSERT_EQ(trv::BSMTP_INI_SAVE(), 1);
    std::tm t{};
    // tm_isdst = -1 lets mktime decide daylight saving time. Clock_Fix then pins the time the
    // mailer reads.
    t.tm_year = 126, t.tm_mon = 2, t.tm_mday = 4, t.tm_hour = 6, t.tm_min = 59, t.tm_isdst = -1;
    trv::Clock_Fix(std::mktime(&t));
    // One minute before the wake-up time, the call still returns "" but nothing is sent.
    EXPECT_EQ(trv::Call_Mail("K3614", "*** 起床メール ***"), "");
    EXPECT_FALSE(trv::File_Exist(dir / "001.txt")) << "not before the wake-up time";
    // At exactly 07:00 the first call sends. The second call in the same run returns "" and does
    // not send again.
    t.tm_min = 0, t.tm_hour = 7;
    trv::Clock_Fix(std::mktime(&t));
    EXPECT_EQ(trv::Call_Mail("K3614", "*** 起床メール ***"), "");
    EXPECT_EQ(trv::Call_Mail("K3614", "*** 起床メール ***"), "");
    std::string got = Slurp(dir / "001.txt");
    EXPECT_NE(got.find("To: help@x.jp\n"), std::string::npos) << got;
    // The body is the given text, then K3614, an empty line, and then the fixed clock's date and
    // time.
    EXPECT_NE(got.find("Body: *** 起床メール ***\\nK3614\\n\\n2026/03/04\\n07:00:00\\n"), std::string::npos) << got;
    EXPECT_FALSE(trv::File_Exist(dir / "002.txt")) << "once per run";
}

} // namespace
