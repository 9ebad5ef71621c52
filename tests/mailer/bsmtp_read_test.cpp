// The reader's fields from stored mails.
#include "mailer/bsmtp_read.h"
#include "mailer_env.h"

#include <sys/stat.h>

namespace {

using trv_test::Slurp;

std::string Mail(const std::string& name) { return trv_test::SourceDir() + "tests/mailer/mails/" + name; }

class Reader : public mail_test::MailerEnv {};

// Addresses come out as name<address>, several joined by CRLF, and a bare address serves as its
// own name. The Date header is split at its first space into date1 and date2.
TEST_F(Reader, FieldsOfAPlainMail) {
    trv::MailFields f;
    trv::BSMTP_READ(Mail("plain.eml"), f);
    EXPECT_EQ(f.subject, "Monthly report");
    EXPECT_EQ(f.sender, "Taro Yamada<taro@example.jp>");
    EXPECT_EQ(f.to, "Hanako<hanako@example.jp>\r\njiro@example.jp<jiro@example.jp>");
    EXPECT_EQ(f.cc, "copy@example.jp<copy@example.jp>");
    EXPECT_EQ(f.date1, "Wed,");
    EXPECT_EQ(f.date2, "04 Mar 2026 09:15:00 +0900");
    EXPECT_EQ(f.body, "Hello,\r\nthe report is attached.\r\n");
    EXPECT_TRUE(f.files.empty());
}

// Attachments are written into Bsmtp().temp_folder under their decoded names. Reading a second
// mail into the same fields shows that each call empties the outputs first.
TEST_F(Reader, AttachmentsLandInTemp) {
    trv::MailFields f;
    trv::BSMTP_READ(Mail("names.eml"), f);
    ASSERT_EQ(f.files.size(), 2u);
    EXPECT_EQ(f.files[0], trv::Bsmtp().temp_folder + "/見積書.pdf");
    EXPECT_EQ(Slurp(f.files[1]), "受領");

    trv::BSMTP_READ(Mail("utf8_base64.eml"), f);
    EXPECT_EQ(f.subject, "Re: 請求書") << "the reply prefix is kept";
    EXPECT_EQ(f.body, "山田様\nご確認ください。\n");
    EXPECT_TRUE(f.files.empty()) << "outputs are emptied first";
}

// A missing mail empties every field, the attachment list too. Mail_Entry drops the quotes around
// a display name.
TEST_F(Reader, NoMailLeavesEveryFieldEmpty) {
    trv::MailFields f;
    f.subject = "old";
    f.files = {"old"};
    trv::BSMTP_READ(dir / "missing.eml", f);
    EXPECT_EQ(f.subject, "");
    EXPECT_TRUE(f.files.empty());
    EXPECT_EQ(trv::Mail_Entry("\"Yamada, Taro\" <t@x.jp>"), "Yamada, Taro<t@x.jp>");
    EXPECT_EQ(trv::Mail_Entry("t@x.jp"), "t@x.jp<t@x.jp>");
}

} // namespace

namespace {

class ReaderAddresses : public mail_test::MailerEnv {};

// Address headers through the address parser: a comma inside a quoted name,
// groups, several senders and an angle-only sender.
TEST_F(ReaderAddresses, EntriesOfEachHeaderForm) {
    // A group with no members yields no To entries, while a group's members join the other
    // recipients. The expected values show the encoded-word name and the xn-- domain decoded.
    struct Case {
        const char* from;
        const char* to;
        const char* sender;
        const char* entries;
    } cases[] = {
        {"<s@example.test>", "\"山田, 太郎\" <dave@example.test>", "<s@example.test>", "山田, 太郎<dave@example.test>"},
        {"one@example.test, two@example.test", "Undisclosed recipients: ;",
         "one@example.test<one@example.test>\r\ntwo@example.test<two@example.test>", ""},
        {"Name <n@example.test>", "Team: a@example.test, B <b@example.test>;, c@example.test",
         "Name<n@example.test>", "a@example.test<a@example.test>\r\nB<b@example.test>\r\nc@example.test<c@example.test>"},
        {"=?UTF-8?B?5bGx55Sw?= <y@example.test>", "u@xn--wgv71a.example", "山田<y@example.test>",
         "u@日本.example<u@日本.example>"},
    };
    for (const Case& c : cases) {
        std::ofstream(dir / "m.eml", std::ios::binary)
            << "From: " << c.from << "\r\nTo: " << c.to << "\r\nSubject: s\r\n\r\nbody\r\n";
        trv::MailFields f;
        trv::BSMTP_READ(dir / "m.eml", f);
        EXPECT_EQ(f.sender, c.sender) << c.from;
        EXPECT_EQ(f.to, c.entries) << c.to;
    }
}

TEST_F(ReaderAddresses, AttachmentsAreTheOwnersOnly) {
    ::umask(022);
    ::rmdir(trv::Bsmtp().temp_folder.c_str());
    // Under umask 022, a plain create would give 0644 and a plain mkdir 0755, so 0600 and 0700
    // show the reader sets the modes itself. The rmdir above clears the temp folder so the reader
    // makes it.
    trv::MailFields f;
    trv::BSMTP_READ(trv_test::SourceDir() + "tests/mailer/mails/names.eml", f);
    ASSERT_FALSE(f.files.empty());
    struct stat st {};
    ASSERT_EQ(::stat(f.files[0].c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat(trv::Bsmtp().temp_folder.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u) << "the folder it makes is the owner's only";
}

} // namespace
