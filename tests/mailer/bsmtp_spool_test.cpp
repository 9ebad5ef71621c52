// The error spool: a mail the server does not take waits in SEND_ERR, is
// retried, set aside after four failed retries, and leaves once accepted.
#include "mailer/bsmtp_send.h"
#include "mailer/bsmtp_spool.h"
#include "mailer/spool_lock.h"
#include "mailer_env.h"
#include "shared/files/fileops.h"
#include "shared/jcode/jcode.h"

namespace {

using mail_test::ServerProcess;
using mail_test::Slurp;

class Spool : public mail_test::MailerEnv {
protected:
    // One mail with two attachments (one without extension) to a server that is down.
    std::string Send_To_Dead_Server() {
        Use_Server(mail_test::Closed_Port(), "SMTP", "s3cret-pw");
        std::ofstream(dir / "report.pdf", std::ios::binary) << "%PDF-1.4 report";
        std::ofstream(dir / "README", std::ios::binary) << "read me";
        std::string sender, error;
        return trv::BSMTP_SEND_LOG("to@example.jp", "月次報告", "本文\r\n二行目", dir / "report.pdf" + "\r\n" + dir / "README",
                                   0, sender, "", "", error);
    }
    std::string Record(const std::string& name) { return trv::Cp932_Dec(Slurp(SendErr(name))); }
};

TEST_F(Spool, ServerDownLeavesTheFirstRecordWithoutPassword) {
    std::string result = Send_To_Dead_Server();
    EXPECT_NE(result, "");
    EXPECT_NE(result.find(" 127.0.0.1-" + trv::Bsmtp().port), std::string::npos) << result;

    std::string rec = Record("00000000.TRY");
    ASSERT_NE(rec, "");
    EXPECT_EQ(Slurp(SendErr("ERR.CNT")), "1");
    EXPECT_NE(rec.find("<TRY>1</TRY>\r\n"), std::string::npos) << rec;
    EXPECT_NE(rec.find("<FROM><agent@example.jp></FROM>"), std::string::npos) << rec;
    EXPECT_NE(rec.find("<SUBJECT>月次報告</SUBJECT>"), std::string::npos);
    EXPECT_NE(rec.find("<MESSAGE>本文\r\n二行目</MESSAGE>"), std::string::npos);
    EXPECT_NE(rec.find("<FILE>00000000-report.pdf/00000000-README</FILE>"), std::string::npos) << rec;
    EXPECT_EQ(rec.find("<ERR_MSG></ERR_MSG>"), std::string::npos) << "the error of the attempt is kept";
    EXPECT_EQ(Slurp(SendErr("00000000-report.pdf")), "%PDF-1.4 report");
    EXPECT_EQ(Slurp(SendErr("00000000-README")), "read me");

    // The password is in no spool file and no log line.
    std::vector<std::string> names;
    trv::File_List(names, SendErr("*"));
    for (const std::string& n : names) EXPECT_EQ(Slurp(SendErr(n)).find("s3cret-pw"), std::string::npos) << n;
    EXPECT_EQ(ErrLog().find("s3cret-pw"), std::string::npos);
}

TEST_F(Spool, FourFailedRetriesSetTheRecordAside) {
    Send_To_Dead_Server();
    for (int tries = 2; tries <= 4; ++tries) {
        EXPECT_EQ(trv::SendMail_ErrTry(), 0);
        EXPECT_NE(Record("00000000.TRY").find("<TRY>" + std::to_string(tries) + "</TRY>"), std::string::npos);
    }
    EXPECT_EQ(trv::SendMail_ErrTry(), 0);
    EXPECT_FALSE(trv::File_Exist(SendErr("00000000.TRY")));
    EXPECT_NE(Record("00000000.ERR").find("<TRY>4</TRY>"), std::string::npos);
    EXPECT_TRUE(trv::File_Exist(SendErr("00000000-report.pdf"))) << "its attachments stay with it";
    EXPECT_NE(ErrLog().find("SendMail_ErrTry Err="), std::string::npos);
    // The next mail takes the next number.
    Send_To_Dead_Server();
    EXPECT_TRUE(trv::File_Exist(SendErr("00000001.TRY")));
}

TEST_F(Spool, LaterSuccessEmptiesTheSpool) {
    Send_To_Dead_Server();
    // A test server without TLS: the plain login has to be allowed.
    ::setenv("TRV_MAIL_PLAIN_AUTH", "1", 1);
    ServerProcess sink("smtp_sink.py", {"--dir", dir.str(), "--auth", "agent@example.jp:s3cret-pw"}, dir.str());
    ASSERT_GT(sink.port(), 0);
    Use_Server(sink.port(), "SMTP", "s3cret-pw");
    // The record keeps the server it was written for; point it at the live one.
    std::string rec = Record("00000000.TRY");
    auto a = rec.find("<SMTP_SERVER>") + 13;
    rec.replace(a, rec.find("</SMTP_SERVER>") - a, "127.0.0.1\t" + std::to_string(sink.port()));
    std::ofstream(SendErr("00000000.TRY"), std::ios::binary) << trv::Cp932_Enc(rec);

    EXPECT_EQ(trv::SendMail_ErrTry(), 1);
    std::vector<std::string> left;
    trv::File_List(left, SendErr("0*"));
    EXPECT_TRUE(left.empty()) << left.front();
    std::string got = Slurp(dir / "001.txt");
    EXPECT_NE(got.find("Auth: agent@example.jp\n"), std::string::npos) << "login from the settings: " << got;
    EXPECT_NE(got.find("File: report.pdf\t"), std::string::npos) << got;
    EXPECT_NE(got.find("File: README\t"), std::string::npos) << got;
    EXPECT_NE(got.find("Subject: 月次報告"), std::string::npos) << got;
}

TEST_F(Spool, MailIsSpooledWhileItTravelsAndLeavesOnceAccepted) {
    ServerProcess sink("smtp_sink.py", {"--dir", dir.str(), "--watch", SendErr()}, dir.str());
    ASSERT_GT(sink.port(), 0);
    Use_Server(sink.port());
    std::string sender, error;
    EXPECT_EQ(trv::BSMTP_SEND_LOG("to@example.jp", "s", "b", "", 0, sender, "", "", error), "");
    EXPECT_EQ(sender, "agent@example.jp");
    std::vector<std::string> left;
    trv::File_List(left, SendErr("*.TRY"));
    EXPECT_TRUE(left.empty());
    EXPECT_NE(Slurp(dir / "001.txt").find("Spooled: 00000000.TRY\n"), std::string::npos) << Slurp(dir / "001.txt");
}

int Crash_At_Rename(const std::string&, const std::string&) { return EIO; }

TEST_F(Spool, CrashWhileRewritingKeepsTheOldRecord) {
    Send_To_Dead_Server();
    const std::string before = Record("00000000.TRY");
    trv::File_Replace_Seam_Set(Crash_At_Rename);
    (void)trv::SendMail_ErrTry();
    trv::File_Replace_Seam_Set(nullptr);
    EXPECT_EQ(Record("00000000.TRY"), before);
}

TEST_F(Spool, SecondPassLeavesAHeldSpoolAlone) {
    Send_To_Dead_Server();
    trv::SpoolLock other(trv::Spool_Lock_Path(), false);
    ASSERT_TRUE(other.held());
    EXPECT_EQ(trv::SendMail_ErrTry(), -1);
    EXPECT_NE(Record("00000000.TRY").find("<TRY>1</TRY>"), std::string::npos);
}

TEST_F(Spool, NothingToSpoolIsLogged) {
    EXPECT_EQ(trv::SendMail_ErrLog("e", "h\t25", "", "a@b.jp", "件名", "b", ""), -1);
    EXPECT_EQ(trv::SendMail_ErrLog("e", "h\t25", "to@b.jp", "", "件名", "b", ""), -1);
    std::string log = trv::Cp932_Dec(ErrLog());
    EXPECT_NE(log.find("SendMail_ErrLog / no ToMail Address:e/SUBJECT=件名"), std::string::npos) << log;
    EXPECT_NE(log.find("SendMail_ErrLog / no FromMail Address:e/SUBJECT=件名"), std::string::npos) << log;
    EXPECT_FALSE(trv::File_Exist(SendErr("ERR.CNT")));
}

TEST_F(Spool, MailNumbersCount) {
    EXPECT_EQ(trv::Mail_ID_Next(), 1);
    EXPECT_EQ(trv::Mail_ID_Next(), 2);
    EXPECT_EQ(Slurp(trv::Bsmtp().mail_id), "3");
}

} // namespace
