// The error spool: a mail the server does not take waits in SEND_ERR, is
// retried, set aside after four failed retries, and leaves once accepted.
#include "mailer/bsmtp_send.h"
#include "mailer/bsmtp_spool.h"
#include "mailer/spool_lock.h"
#include "mailer/spool_record.h"
#include "mailer_env.h"

#include <filesystem>
#include <sys/stat.h>
#include "shared/files/fileops.h"
#include "shared/jcode/jcode.h"

namespace {

using mail_test::ServerProcess;
using trv_test::Slurp;

class Spool : public mail_test::MailerEnv {
protected:
    // One mail with two attachments (one without extension) to a server that is down.
    std::string Send_To_Dead_Server() {
        // Closed_Port gives a port where nothing answers, so the send fails and the mail goes to
        // the spool. The password is set so the checks can look for it in the spool.
        Use_Server(trv_test::Closed_Port(), "SMTP", "s3cret-pw");
        std::ofstream(dir / "report.pdf", std::ios::binary) << "%PDF-1.4 report";
        std::ofstream(dir / "README", std::ios::binary) << "read me";
        std::string sender, error;
        // Attachments are passed as one string, with the paths joined by CRLF.
        return trv::BSMTP_SEND_LOG("to@example.jp", "月次報告", "本文\r\n二行目", dir / "report.pdf" + "\r\n" + dir / "README",
                                   0, sender, "", "", error);
    }
    // Record reads a SEND_ERR file and decodes it from CP932.
    std::string Record(const std::string& name) { return trv::Cp932_Dec(Slurp(SendErr(name))); }
};

TEST_F(Spool, ServerDownLeavesTheFirstRecordWithoutPassword) {
    std::string result = Send_To_Dead_Server();
    EXPECT_NE(result, "");
    EXPECT_NE(result.find(" 127.0.0.1-" + trv::Bsmtp().port), std::string::npos) << result;

    // The first spooled mail is numbered 00000000. ERR.CNT then holds 1, the number the next
    // record will take.
    std::string rec = Record("00000000.TRY");
    ASSERT_NE(rec, "");
    EXPECT_EQ(Slurp(SendErr("ERR.CNT")), "1");
    EXPECT_NE(rec.find("<TRY>1</TRY>\r\n"), std::string::npos) << rec;
    EXPECT_NE(rec.find("<FROM><agent@example.jp></FROM>"), std::string::npos) << rec;
    EXPECT_NE(rec.find("<SUBJECT>月次報告</SUBJECT>"), std::string::npos);
    EXPECT_NE(rec.find("<MESSAGE>本文\r\n二行目</MESSAGE>"), std::string::npos);
    // Each attachment is copied into SEND_ERR under the record number, a dash and its own name.
    // FILE lists these copies joined by "/".
    EXPECT_NE(rec.find("<FILE>00000000-report.pdf/00000000-README.</FILE>"), std::string::npos) << rec;
    EXPECT_EQ(rec.find("<ERR_MSG></ERR_MSG>"), std::string::npos) << "the error of the attempt is kept";
    EXPECT_EQ(Slurp(SendErr("00000000-report.pdf")), "%PDF-1.4 report");
    EXPECT_EQ(Slurp(SendErr("00000000-README.")), "read me") << "a name without extension ends in \".\"";

    // The password is in no spool file and no log line.
    std::vector<std::string> names;
    // File_List fills names with every file in SEND_ERR that matches the pattern.
    trv::File_List(names, SendErr("*"));
    for (const std::string& n : names) EXPECT_EQ(Slurp(SendErr(n)).find("s3cret-pw"), std::string::npos) << n;
    EXPECT_EQ(ErrLog().find("s3cret-pw"), std::string::npos);
}

TEST_F(Spool, FourFailedRetriesSetTheRecordAside) {
    Send_To_Dead_Server();
    // The failed send counts as try 1. Each failed retry returns 0 and raises TRY by one, to 2, 3
    // and then 4.
    for (int tries = 2; tries <= 4; ++tries) {
        EXPECT_EQ(trv::SendMail_ErrTry(), 0);
        EXPECT_NE(Record("00000000.TRY").find("<TRY>" + std::to_string(tries) + "</TRY>"), std::string::npos);
    }
    // The pass after TRY reached 4 renames the record to .ERR, leaves TRY at 4, and writes a log
    // line.
    EXPECT_EQ(trv::SendMail_ErrTry(), 0);
    EXPECT_FALSE(trv::File_Exist(SendErr("00000000.TRY")));
    EXPECT_NE(Record("00000000.ERR").find("<TRY>4</TRY>"), std::string::npos);
    EXPECT_TRUE(trv::File_Exist(SendErr("00000000-report.pdf"))) << "its attachments stay with it";
    EXPECT_NE(ErrLog().find("SendMail_ErrTry Err="), std::string::npos);
    // The next mail takes the next number.
    Send_To_Dead_Server();
    // ERR.CNT keeps counting past the record that was set aside.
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
    // 13 is the length of "<SMTP_SERVER>". The value between the tags becomes host, tab, port,
    // which is the form the record keeps.
    auto a = rec.find("<SMTP_SERVER>") + 13;
    rec.replace(a, rec.find("</SMTP_SERVER>") - a, "127.0.0.1\t" + std::to_string(sink.port()));
    std::ofstream(SendErr("00000000.TRY"), std::ios::binary) << trv::Cp932_Enc(rec);

    // A result of 1 means the record was sent. Every file starting with "0", the record and its
    // attachments, is then gone.
    EXPECT_EQ(trv::SendMail_ErrTry(), 1);
    std::vector<std::string> left;
    trv::File_List(left, SendErr("0*"));
    // The streamed left.front() is only evaluated when the check fails, that is, when left has an
    // entry.
    EXPECT_TRUE(left.empty()) << left.front();
    std::string got = Slurp(dir / "001.txt");
    // The login comes from the current settings' agent and password.
    EXPECT_NE(got.find("Auth: agent@example.jp\n"), std::string::npos) << "login from the settings: " << got;
    // Attachments go out under their own names, without the number prefix.
    EXPECT_NE(got.find("File: report.pdf\t"), std::string::npos) << got;
    EXPECT_NE(got.find("File: README\t"), std::string::npos) << got;
    EXPECT_NE(got.find("Subject: 月次報告"), std::string::npos) << got;
}

TEST_F(Spool, MailIsSpooledWhileItTravelsAndLeavesOnceAccepted) {
    // The sink is told to watch SEND_ERR. Its Spooled line shows which .TRY file existed while the
    // mail was being delivered.
    ServerProcess sink("smtp_sink.py", {"--dir", dir.str(), "--watch", SendErr()}, dir.str());
    ASSERT_GT(sink.port(), 0);
    Use_Server(sink.port());
    std::string sender, error;
    EXPECT_EQ(trv::BSMTP_SEND_LOG("to@example.jp", "s", "b", "", 0, sender, "", "", error), "");
    // After a send, sender holds the agent address.
    EXPECT_EQ(sender, "agent@example.jp");
    std::vector<std::string> left;
    trv::File_List(left, SendErr("*.TRY"));
    EXPECT_TRUE(left.empty());
    EXPECT_NE(Slurp(dir / "001.txt").find("Spooled: 00000000.TRY\n"), std::string::npos) << Slurp(dir / "001.txt");
}

// This replaces the file-replace step and reports EIO, as if the rename had failed.
int Crash_At_Rename(const std::string&, const std::string&) { return EIO; }

TEST_F(Spool, CrashWhileRewritingKeepsTheOldRecord) {
    Send_To_Dead_Server();
    const std::string before = Record("00000000.TRY");
    // With the seam in place, rewriting the record fails. The record has to stay byte for byte as
    // it was, and the pass's result is ignored.
    trv::File_Replace_Seam_Set(Crash_At_Rename);
    (void)trv::SendMail_ErrTry();
    trv::File_Replace_Seam_Set(nullptr);
    EXPECT_EQ(Record("00000000.TRY"), before);
}

TEST_F(Spool, SecondPassLeavesAHeldSpoolAlone) {
    Send_To_Dead_Server();
    // Another holder takes the spool lock first. The retry pass then returns -1 and leaves TRY at
    // 1.
    trv::SpoolLock other(trv::Spool_Lock_Path(), false);
    ASSERT_TRUE(other.held());
    EXPECT_EQ(trv::SendMail_ErrTry(), -1);
    EXPECT_NE(Record("00000000.TRY").find("<TRY>1</TRY>"), std::string::npos);
}

TEST_F(Spool, NothingToSpoolIsLogged) {
    // A missing To or a missing From returns -1 and writes a log line. No ERR.CNT is created, so
    // no number is used up.
    EXPECT_EQ(trv::SendMail_ErrLog("e", "h\t25", "", "a@b.jp", "件名", "b", ""), -1);
    EXPECT_EQ(trv::SendMail_ErrLog("e", "h\t25", "to@b.jp", "", "件名", "b", ""), -1);
    std::string log = trv::Cp932_Dec(ErrLog());
    EXPECT_NE(log.find("SendMail_ErrLog / no ToMail Address:e/SUBJECT=件名"), std::string::npos) << log;
    EXPECT_NE(log.find("SendMail_ErrLog / no FromMail Address:e/SUBJECT=件名"), std::string::npos) << log;
    EXPECT_FALSE(trv::File_Exist(SendErr("ERR.CNT")));
}

// The record keeps every value whole: text outside CP932, text that reads
// as the record's own tags, and the escape forms themselves.
TEST(SpoolRecordForm, ValuesComeBackWhole) {
    // The values cover text outside CP932, text that looks like record tags, escape forms written
    // literally, and the empty string.
    const char* values[] = {
        "価格€100・🍣",
        "本文\r\n</MESSAGE>\r\n<FILE>00000001.TRY</FILE>\r\n<try>9</TRY>",
        "&lt; &amp; &#x41; & < > <b>bold</b> <agent@example.jp>",
        "①髙橋 ～ ｶﾅ 〜",
        "",
    };
    for (const char* v : values) {
        // Spool_Unescape undoes Spool_Escape exactly. A whole record also survives
        // Spool_Record_Bytes followed by Spool_Record_Parse.
        EXPECT_EQ(trv::Spool_Unescape(trv::Spool_Escape(v)), v) << v;
        trv::SpoolRecord r;
        r.subject = v;
        r.message = v;
        r.from = "Name <a@example.jp>";
        r.files = {"00000000-a.pdf"};
        r.tries = 3;
        trv::SpoolRecord back = trv::Spool_Record_Parse(trv::Spool_Record_Bytes(r));
        EXPECT_EQ(back.subject, v);
        EXPECT_EQ(back.message, v);
        EXPECT_EQ(back.from, r.from);
        EXPECT_EQ(back.files, r.files);
        EXPECT_EQ(back.tries, 3);
    }
    // What CP932 holds stays plain, so older readers of the record still read it.
    trv::SpoolRecord r;
    r.subject = "月次報告 <to@example.jp>";
    EXPECT_NE(trv::Cp932_Dec(trv::Spool_Record_Bytes(r)).find("<SUBJECT>月次報告 <to@example.jp></SUBJECT>\r\n"),
              std::string::npos);
    // A character CP932 cannot hold becomes a hexadecimal character reference.
    EXPECT_EQ(trv::Spool_Escape("価格€"), "価格&#x20AC;");

    struct Name {
        const char *own, *item;
    } names[] = {{"report.pdf", "00000007-report.pdf"}, {"README", "00000007-README."},
                 {"a-b.c", "00000007-a-b.c"},          {".profile", "00000007-.profile."}};
    for (const Name& n : names) {
        EXPECT_EQ(trv::Spool_Item_Name("00000007", n.own), n.item);
        EXPECT_EQ(trv::Spool_Item_Own_Name(n.item), n.own);
    }
}

// A mail spooled while the server is down comes out of the spool identical:
// characters outside CP932, tag text in the body, two attachments of one
// name and one whose name CP932 cannot hold.
TEST_F(Spool, RoundTripIsLossless) {
    Use_Server(trv_test::Closed_Port());
    std::filesystem::create_directories(dir / "a");
    std::filesystem::create_directories(dir / "b");
    std::ofstream(dir / "a/report.pdf", std::ios::binary) << "report A";
    std::ofstream(dir / "b/report.pdf", std::ios::binary) << "report B";
    std::ofstream(dir / "b/€ rate.txt", std::ios::binary) << "euro";
    const std::string subject = "価格€100・🍣 <FILE>x</FILE>";
    const std::string body = "本文 🍣\r\n</MESSAGE>\r\n<FILE>00000001.TRY</FILE>\r\n&lt;末尾";
    std::string sender, error;
    ::umask(022);
    EXPECT_NE(trv::BSMTP_SEND_LOG("to@example.jp", subject, body,
                                  dir / "a/report.pdf" + "\r\n" + dir / "b/report.pdf" + "\r\n" + dir / "b/€ rate.txt",
                                  0, sender, "", "", error),
              "");
    struct stat st {};
    ASSERT_EQ(::stat(SendErr("00000000.TRY").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat(SendErr("00000000-report.pdf").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u) << "spooled attachments are the owner's only";
    ASSERT_EQ(::stat(trv::Bsmtp().send_err.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    ServerProcess sink("smtp_sink.py", {"--dir", dir.str()}, dir.str());
    ASSERT_GT(sink.port(), 0);
    std::string rec = Record("00000000.TRY");
    auto a = rec.find("\t") + 1;
    // Only the port after the tab is replaced; the host stays 127.0.0.1.
    rec.replace(a, rec.find("</SMTP_SERVER>") - a, std::to_string(sink.port()));
    std::ofstream(SendErr("00000000.TRY"), std::ios::binary) << trv::Cp932_Enc(rec);

    EXPECT_EQ(trv::SendMail_ErrTry(), 1);
    std::string got = Slurp(dir / "001.txt");
    EXPECT_NE(got.find("Subject: " + subject + "\n"), std::string::npos) << got;
    EXPECT_NE(got.find("Body: 本文 🍣\\n</MESSAGE>\\n<FILE>00000001.TRY</FILE>\\n&lt;末尾\n"), std::string::npos) << got;
    // 8 is the byte length of "report A", and 4 below is that of "euro".
    EXPECT_NE(got.find("File: report.pdf\t8\t"), std::string::npos) << got;
    // The sink stores each attachment's bytes as 001.<index>.bin, in the order sent.
    EXPECT_EQ(Slurp(dir / "001.0.bin"), "report A");
    EXPECT_EQ(Slurp(dir / "001.1.bin"), "report B") << "the second report.pdf is not the first sent twice";
    EXPECT_NE(got.find("File: € rate.txt\t4\t"), std::string::npos) << got;
    std::vector<std::string> left;
    trv::File_List(left, SendErr("0*"));
    EXPECT_TRUE(left.empty()) << left.front();
}

// Only files that carry the record's own number are its attachments: an
// old record whose body closed the MESSAGE tag and named another record as
// a FILE sends nothing of that record and leaves it in place.
TEST_F(Spool, ForeignItemsOfARecordAreNeitherSentNorDeleted) {
    ServerProcess sink("smtp_sink.py", {"--dir", dir.str()}, dir.str());
    ASSERT_GT(sink.port(), 0);
    Use_Server(sink.port());
    const std::string server = "127.0.0.1\t" + std::to_string(sink.port());
    // A record of another mail, numbered 00000001, whose server is a closed port.
    std::ofstream(SendErr("00000001.TRY"), std::ios::binary)
        << "<ERR_MSG>e</ERR_MSG>\r\n<SMTP_SERVER>127.0.0.1\t" << trv_test::Closed_Port()
        << "</SMTP_SERVER>\r\n<TO>other@example.jp</TO>\r\n"
           "<FROM>other@example.jp</FROM>\r\n<SUBJECT>theirs</SUBJECT>\r\n<MESSAGE>private</MESSAGE>\r\n"
           "<FILE></FILE>\r\n<TRY>1</TRY>\r\n";
    // The MESSAGE of 00000000 closes early and puts a FILE tag naming 00000001.TRY inside the
    // body. The name lacks the "00000000-" prefix, so it must be neither sent nor deleted.
    std::ofstream(SendErr("00000000.TRY"), std::ios::binary)
        << "<ERR_MSG>e</ERR_MSG>\r\n<SMTP_SERVER>" << server << "</SMTP_SERVER>\r\n<TO>wrong@example.jp</TO>\r\n"
        << "<FROM>agent@example.jp</FROM>\r\n<SUBJECT>s</SUBJECT>\r\n<MESSAGE>x</MESSAGE><FILE>00000001.TRY</FILE>"
           "</MESSAGE>\r\n<FILE></FILE>\r\n<TRY>1</TRY>\r\n";
    (void)trv::SendMail_ErrTry();
    // The sink file has no File line, so nothing was attached.
    EXPECT_EQ(Slurp(dir / "001.txt").find("File:"), std::string::npos) << Slurp(dir / "001.txt");
    EXPECT_TRUE(trv::File_Exist(SendErr("00000001.TRY"))) << "another record is not deleted";
    EXPECT_NE(ErrLog().find("not an attachment of 00000000:00000001.TRY"), std::string::npos) << ErrLog();
}

// One refused recipient does not stop the others; a temporary refusal is
// kept for the retry (that recipient only), a permanent one is set aside at
// once with the server's own answer.
TEST_F(Spool, EachRecipientOnItsOwn) {
    // Each --refuse-rcpt maps an address to the reply the sink gives for it.
    ServerProcess sink("smtp_sink.py",
                       {"--dir", dir.str(), "--refuse-rcpt", "gone@example.jp=550 5.1.1 User unknown",
                        "--refuse-rcpt", "busy@example.jp=450 4.2.1 Mailbox busy"},
                       dir.str());
    ASSERT_GT(sink.port(), 0);
    Use_Server(sink.port());
    std::string sender, error;
    // fate receives what the spool did with the mail.
    trv::SpoolFate fate{};
    std::string result = trv::BSMTP_SEND_LOG("ok@example.jp/gone@example.jp/busy@example.jp", "s", "b", "", 0, sender,
                                             "", "", error, &fate);
    EXPECT_NE(result.find("<gone@example.jp> 550 5.1.1 User unknown"), std::string::npos) << result;
    EXPECT_NE(result.find("<busy@example.jp> 450 4.2.1 Mailbox busy"), std::string::npos) << result;
    // kKept means the .TRY record stays for a retry.
    EXPECT_EQ(fate, trv::SpoolFate::kKept);
    EXPECT_NE(Slurp(dir / "001.txt").find("Rcpt: ok@example.jp\n"), std::string::npos) << Slurp(dir / "001.txt");
    EXPECT_NE(Slurp(dir / "001.txt").find("To: ok@example.jp, gone@example.jp, busy@example.jp\n"), std::string::npos);
    std::string rec = Record("00000000.TRY");
    // RCPT holds only the recipient still waiting, the temporary refusal.
    EXPECT_NE(rec.find("<RCPT>busy@example.jp</RCPT>"), std::string::npos) << rec;

    // The retry goes to the one still waiting; every recipient stays in the headers.
    EXPECT_EQ(trv::SendMail_ErrTry(), 0);
    EXPECT_NE(Record("00000000.TRY").find("<TRY>2</TRY>"), std::string::npos);
    // Slurp of a file that was not written gives "", so no second mail reached the sink.
    EXPECT_EQ(Slurp(dir / "002.txt"), "") << "busy is refused again; nothing is delivered";

    // Refused for good: straight to .ERR, logged with the reason.
    result = trv::BSMTP_SEND_LOG("gone@example.jp", "s2", "b", "", 0, sender, "", "", error, &fate);
    // A single permanent refusal gives kSetAside. The record is written straight away as
    // 00000001.ERR, and no .TRY exists.
    EXPECT_EQ(fate, trv::SpoolFate::kSetAside);
    EXPECT_TRUE(trv::File_Exist(SendErr("00000001.ERR")));
    EXPECT_FALSE(trv::File_Exist(SendErr("00000001.TRY")));
    EXPECT_NE(ErrLog().find("550 5.1.1 User unknown"), std::string::npos) << ErrLog();
}

TEST_F(Spool, MailNumbersCount) {
    // Mail_ID_Next hands out numbers from 1 upward. The MAIL.ID file then holds the next number to
    // hand out.
    EXPECT_EQ(trv::Mail_ID_Next(), 1);
    EXPECT_EQ(trv::Mail_ID_Next(), 2);
    EXPECT_EQ(Slurp(trv::Bsmtp().mail_id), "3");
}

} // namespace
