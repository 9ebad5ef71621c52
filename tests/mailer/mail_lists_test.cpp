// The allow and deny lists.
#include "mailer/mail_lists.h"
#include "mailer_env.h"
#include "shared/jcode/jcode.h"

namespace {

// Fixture: MailerEnv gives each test a private program folder, so the list files written here sit
// beside the settings it loaded.
class Lists : public mail_test::MailerEnv {
protected:
    // Writes the text in CP932, then calls Mail_Lists_Forget so the next check reads this file.
    // Without it, a second Put in the same test would go unseen.
    void Put(const std::string& path, const std::string& text) {
        std::ofstream(path, std::ios::binary) << trv::Cp932_Enc(text);
        trv::Mail_Lists_Forget();
    }
};

TEST_F(Lists, AllowList) {
    std::string note;
    EXPECT_EQ(trv::Mail_Allow_Chk("anyone", note), 1) << "lists are off without the permission option";
    trv::Bsmtp().permission = 1;
    Put(trv::Bsmtp().mail_ok, "");
    EXPECT_EQ(trv::Mail_Allow_Chk("a@x.jp", note), 1) << "an empty list lets every address pass";
    EXPECT_EQ(trv::Mail_Allow_Chk("no-at-sign", note), 0);

    // One entry per CRLF line. Text after a slash is the note returned on a match. An entry
    // starting with @ matches any mailbox in exactly that domain, but not its subdomains. Matching
    // is case sensitive.
    Put(trv::Bsmtp().mail_ok, "boss@x.jp/社長\r\n@partner.jp\r\nfriend@y.jp\r\n");
    struct Case {
        const char* address;
        int allowed;
        const char* note;
    } cases[] = {
        {"boss@x.jp", 1, "社長"},   {"名前 <boss@x.jp>", 1, "社長"}, {"someone@partner.jp", 1, ""},
        {"friend@y.jp", 1, ""},    {"Friend@y.jp", 0, ""},          {"other@x.jp", 0, ""},
        {"a@sub.partner.jp", 0, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(trv::Mail_Allow_Chk(c.address, note), c.allowed) << c.address;
        EXPECT_EQ(note, c.note) << c.address;
    }
}

TEST_F(Lists, DenyList) {
    trv::Bsmtp().permission = 1;
    Put(trv::Bsmtp().mail_ng, "spam@x.jp\r\n@bad.jp\r\nworse.jp\r\n");
    struct Case {
        const char* address;
        int denied;
    } cases[] = {{"spam@x.jp", 1}, {"ok@x.jp", 0},   {"a@bad.jp", 1},
                 {"a@worse.jp", 1}, {"a@Bad.jp", 0}, {"no-at-sign", 0}};
    for (const Case& c : cases) EXPECT_EQ(trv::Mail_Deny_Chk(c.address), c.denied) << c.address;
    // With permission off, even a listed address is not denied.
    trv::Bsmtp().permission = 0;
    EXPECT_EQ(trv::Mail_Deny_Chk("spam@x.jp"), 0);
}

} // namespace
