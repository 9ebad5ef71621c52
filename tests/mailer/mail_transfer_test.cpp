// Submission and the POP login probe against real servers on 127.0.0.1.
#include "mail_servers.h"
#include "mailer/mail_transfer.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace {

using mail_test::ServerProcess;
using trv_test::Slurp;

std::string Server(int port) { return "127.0.0.1\t" + std::to_string(port); }

// Binary mode keeps the bytes unchanged, so attachments can be compared byte for byte after
// delivery.
void Put(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// Fixture that clears the two environment switches some tests set, so a trusted CA file or
// plain-auth permission never carries into the next test.
class Transfer : public ::testing::Test {
protected:
    void TearDown() override {
        ::unsetenv("TRV_MAIL_CA_FILE");
        ::unsetenv("TRV_MAIL_PLAIN_AUTH");
    }
    // A fresh folder per test. The sink writes each received mail into it, numbered from 001.
    trv_test::TempDir dir;
};

TEST_F(Transfer, JapaneseSubjectAndAttachmentsArriveIntact) {
    // For mail n the sink leaves a summary (00n.txt), the raw message (00n.eml) and one 00n.i.bin
    // per attachment, as the reads below show.
    ServerProcess sink("smtp_sink.py", {"--dir", dir.str()}, dir.str());
    ASSERT_GT(sink.port(), 0);
    std::string binary;
    // The bytes cycle through all 256 values in steps of 7 (i = 37 gives 259 % 256 = 3). Any byte
    // altered by text handling would break the comparison.
    for (int i = 0; i < 3000; ++i) binary += static_cast<char>(i * 7 % 256);
    Put(dir / "report.pdf", binary);
    // Lines starting with a dot check that SMTP dot handling leaves the content unchanged.
    Put(dir / "見積書.txt", "line one\r\n.starts with a dot\r\n");
    const std::string subject = "請求書の送付（三月分）について、ご確認をお願いいたします";
    const std::string body = "山田様\r\n\r\n.先頭のドット\r\n添付をご確認ください。";

    // Recipients are tab separated. A "cc" or "bcc" field switches the kind of the addresses after
    // it, so a and b are To, c is Cc and d is Bcc. Attachment paths are tab separated too.
    std::string err = trv::SendMail(Server(sink.port()),
                                    "a@example.jp\tb@example.jp\tcc\tc@example.jp\tbcc\td@example.jp",
                                    "差出人 <sender@example.jp>", subject, body,
                                    dir / "report.pdf" + "\t" + dir / "見積書.txt");
    ASSERT_EQ(err, "");

    std::string got = Slurp(dir / "001.txt");
    EXPECT_NE(got.find("Subject: " + subject + "\n"), std::string::npos) << got;
    EXPECT_NE(got.find("From: 差出人 <sender@example.jp>\n"), std::string::npos) << got;
    EXPECT_NE(got.find("To: a@example.jp, b@example.jp\n"), std::string::npos) << got;
    EXPECT_NE(got.find("Cc: c@example.jp\n"), std::string::npos) << got;
    EXPECT_EQ(got.find("Bcc"), std::string::npos) << "blind copies stay out of the headers";
    EXPECT_NE(got.find("Rcpt: a@example.jp,b@example.jp,c@example.jp,d@example.jp\n"), std::string::npos) << got;
    // The sink's summary writes the body's line breaks as a literal backslash-n.
    EXPECT_NE(got.find("Body: 山田様\\n\\n.先頭のドット\\n添付をご確認ください。"), std::string::npos) << got;
    // A file's summary line carries its name and size, here 3000 bytes.
    EXPECT_NE(got.find("File: report.pdf\t3000\t"), std::string::npos) << got;
    EXPECT_NE(got.find("File: 見積書.txt\t"), std::string::npos) << got;
    EXPECT_EQ(Slurp(dir / "001.0.bin"), binary);
    EXPECT_EQ(Slurp(dir / "001.1.bin"), "line one\r\n.starts with a dot\r\n");
    // The subject travels as ISO-2022-JP encoded words.
    EXPECT_NE(Slurp(dir / "001.eml").find("=?iso-2022-jp?B?"), std::string::npos);
}

// Addresses go through the address parser: a quoted name with a comma is one
// recipient, and an internationalised domain travels in its ASCII form.
TEST_F(Transfer, AddressesWithCommasAndInternationalDomains) {
    ServerProcess sink("smtp_sink.py", {"--dir", dir.str()}, dir.str());
    ASSERT_GT(sink.port(), 0);
    // The comma inside the quoted name must not split the recipient. Domains with non-ASCII
    // letters are expected in their xn-- form, both in the envelope and in the To header.
    ASSERT_EQ(trv::SendMail(Server(sink.port()), "\"山田, 太郎\" <dave@example.test>\tuser@日本.example",
                            "Jürgen <j@bücher.example>", "s", "b", ""),
              "");
    std::string got = Slurp(dir / "001.txt");
    EXPECT_NE(got.find("Rcpt: dave@example.test,user@xn--wgv71a.example\n"), std::string::npos) << got;
    EXPECT_NE(got.find("MailFrom: j@xn--bcher-kva.example\n"), std::string::npos) << got;
    EXPECT_NE(got.find("To: \"山田, 太郎\" <dave@example.test>, user@xn--wgv71a.example\n"), std::string::npos)
        << got;
}

TEST_F(Transfer, HeaderTextsArriveAsWritten) {
    ServerProcess sink("smtp_sink.py", {"--dir", dir.str()}, dir.str());
    ASSERT_GT(sink.port(), 0);
    // Characters outside ISO-2022-JP go as UTF-8 words; a line break in a
    // subject cannot start a header of its own.
    const char* subjects[] = {"plain ASCII subject", "📎 添付ファイル 🙂", "①②③ ㈱ 髙橋",
                              "ｶﾀｶﾅ 半角", "line\r\nBcc: x@evil.example"};
    // n follows the sink's numbering: one mail per subject, starting at 001.
    int n = 0;
    for (const char* subject : subjects) {
        ASSERT_EQ(trv::SendMail(Server(sink.port()), "a@example.jp", "s@example.jp", subject, "b", ""), "");
        char name[16];
        std::snprintf(name, sizeof name, "%03d.txt", ++n);
        std::string got = Slurp(dir / name), want = subject;
        // The subject's CR LF is expected to arrive as two spaces, so the Bcc text stays inside
        // the Subject line.
        if (want.find('\r') != std::string::npos) want = "line  Bcc: x@evil.example";
        EXPECT_NE(got.find("Subject: " + want + "\n"), std::string::npos) << subject << "\n" << got;
        EXPECT_EQ(got.find("\nBcc:"), std::string::npos) << got;
    }
}

TEST_F(Transfer, AuthOverStartTlsWithVerifiedCertificate) {
    ASSERT_TRUE(mail_test::Make_Test_Certificate(dir.str()));
    // The sink offers STARTTLS with the self-signed certificate and accepts only this user and
    // password.
    ServerProcess sink("smtp_sink.py",
                       {"--dir", dir.str(), "--cert", dir / "cert.pem", "--key", dir / "key.pem", "--auth",
                        "agent@example.jp:s3cret-pw"},
                       dir.str());
    ASSERT_GT(sink.port(), 0);

    // Without trust in the test certificate the server is refused.
    std::string err = trv::SendMail(Server(sink.port()), "to@example.jp",
                                    "<agent@example.jp>\tagent@example.jp:s3cret-pw", "s", "b", "");
    // The sender field holds the From address, a tab, then user:password. The error must be
    // non-empty yet never echo the password.
    EXPECT_NE(err, "");
    EXPECT_EQ(err.find("s3cret-pw"), std::string::npos);

    ::setenv("TRV_MAIL_CA_FILE", (dir / "cert.pem").c_str(), 1);
    // With the test certificate now trusted, the TLS step passes, so this failure comes from the
    // server refusing the password.
    err = trv::SendMail(Server(sink.port()), "to@example.jp", "<agent@example.jp>\tagent@example.jp:wrong-pw",
                        "s", "b", "");
    EXPECT_NE(err, "") << "a wrong password is refused";
    EXPECT_EQ(err.find("wrong-pw"), std::string::npos);

    err = trv::SendMail(Server(sink.port()), "to@example.jp", "<agent@example.jp>\tagent@example.jp:s3cret-pw",
                        "s", "b", "");
    ASSERT_EQ(err, "");
    std::string got = Slurp(dir / "001.txt");
    EXPECT_NE(got.find("MailFrom: agent@example.jp\n"), std::string::npos) << got;
    EXPECT_NE(got.find("Auth: agent@example.jp"), std::string::npos) << got;
}

TEST_F(Transfer, PasswordNeverGoesOutInClearUnlessAllowed) {
    // No certificate is given, so the sink offers no TLS. The first send must fail before any mail
    // is recorded.
    ServerProcess sink("smtp_sink.py", {"--dir", dir.str(), "--auth", "agent@example.jp:pw"}, dir.str());
    ASSERT_GT(sink.port(), 0);
    const std::string sender = "<agent@example.jp>\tagent@example.jp:pw";
    EXPECT_NE(trv::SendMail(Server(sink.port()), "to@example.jp", sender, "s", "b", ""), "");
    EXPECT_EQ(Slurp(dir / "001.txt"), "");
    ::setenv("TRV_MAIL_PLAIN_AUTH", "1", 1);
    // TRV_MAIL_PLAIN_AUTH=1 allows AUTH without TLS, so the same send now succeeds and becomes
    // mail 001.
    EXPECT_EQ(trv::SendMail(Server(sink.port()), "to@example.jp", sender, "s", "b", ""), "");
    EXPECT_NE(Slurp(dir / "001.txt").find("Auth: agent@example.jp\n"), std::string::npos);
}

TEST_F(Transfer, FailuresComeBackAsText) {
    struct Case {
        const char* name;
        // Every case points at a closed port. The only demand is that each failure comes back as
        // non-empty text: an unreachable server, a recipient list holding only a "cc" marker, an
        // address carrying a CR LF command, or a missing attachment.
        std::string server, to, from, attachments;
    } cases[] = {
        {"server down", Server(trv_test::Closed_Port()), "a@b.jp", "c@d.jp", ""},
        {"no recipient", Server(trv_test::Closed_Port()), "\tcc\t", "c@d.jp", ""},
        {"command in address", Server(trv_test::Closed_Port()), "a@b.jp>\r\nRSET", "c@d.jp", ""},
        {"missing attachment", Server(trv_test::Closed_Port()), "a@b.jp", "c@d.jp", dir / "none.pdf"},
    };
    for (const Case& c : cases)
        EXPECT_NE(trv::SendMail(c.server, c.to, c.from, "s", "b", c.attachments), "") << c.name;
}

TEST_F(Transfer, RefusedMailIsAnError) {
    // With --refuse the sink rejects the mail, and the server's 554 reply must appear in the
    // error.
    ServerProcess sink("smtp_sink.py", {"--dir", dir.str(), "--refuse"}, dir.str());
    ASSERT_GT(sink.port(), 0);
    std::string err = trv::SendMail(Server(sink.port()), "a@b.jp", "c@d.jp", "s", "b", "");
    EXPECT_NE(err.find("554"), std::string::npos) << err;
}

TEST_F(Transfer, PopStatProbe) {
    if (::geteuid() != 0) GTEST_SKIP() << "dovecot runs as root";
    ASSERT_TRUE(mail_test::Make_Test_Certificate(dir.str()));
    ServerProcess pop("pop3_server.py",
                      {"--dir", dir.str(), "--user", "alice:secret", "--cert", dir / "cert.pem", "--key",
                       dir / "key.pem"},
                      dir.str());
    ASSERT_GT(pop.port(), 0);
    std::string host = "127.0.0.1:" + std::to_string(pop.port());
    // Without the CA file the certificate cannot be verified, and no value is expected.
    EXPECT_FALSE(trv::RcvMail(host, "alice", "secret", "STAT", nullptr).has_value())
        << "a server whose certificate is not trusted gets no password";
    ::setenv("TRV_MAIL_CA_FILE", (dir / "cert.pem").c_str(), 1);
    auto ok = trv::RcvMail(host, "alice", "secret", "STAT", nullptr);
    ASSERT_TRUE(ok.has_value());
    EXPECT_FALSE(trv::RcvMail(host, "alice", "wrong", "STAT", nullptr).has_value());
    // A command containing CR LF must be rejected rather than sent as two commands.
    EXPECT_FALSE(trv::RcvMail(host, "alice", "secret", "STAT\r\nDELE 1", nullptr).has_value());
    // Nothing listens on this port, so no value is expected.
    EXPECT_FALSE(trv::RcvMail("127.0.0.1:" + std::to_string(trv_test::Closed_Port()), "alice", "secret", "STAT",
                              nullptr)
                     .has_value());
}

} // namespace
