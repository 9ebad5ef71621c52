// The reader's fields from stored mails.
#include "mailer/bsmtp_read.h"
#include "mailer_env.h"

namespace {

using mail_test::Slurp;

std::string Mail(const std::string& name) { return trv_test::SourceDir() + "tests/mailer/mails/" + name; }

class Reader : public mail_test::MailerEnv {};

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

TEST_F(Reader, NoMailLeavesEveryFieldEmpty) {
    trv::MailFields f;
    f.subject = "old";
    f.files = {"old"};
    trv::BSMTP_READ(dir / "missing.eml", f);
    EXPECT_EQ(f.subject, "");
    EXPECT_TRUE(f.files.empty());
    EXPECT_EQ(trv::Mail_Entry("\"Yamada, Taro\" <t@x.jp>"), "Yamada, Taro<t@x.jp>");
}

} // namespace
