// The SMTP settings file: defaults under missing lines, exact write-back.
#include "mailer_env.h"
#include "shared/files/fileops.h"
#include "shared/jcode/jcode.h"

#include <sys/stat.h>

namespace {

using trv_test::Slurp;

class Settings : public mail_test::MailerEnv {
protected:
    // Put_Ini writes the text byte for byte to the settings path, so each test controls the line
    // endings and the encoding.
    void Put_Ini(const std::string& text) { std::ofstream(trv::Bsmtp_Ini_Path(), std::ios::binary) << text; }
};

TEST_F(Settings, ShortFileKeepsDefaultsAndMakesTheSpool) {
    // Only six lines are given: interval, POP server, SMTP server, agent, an empty password and
    // the port. Every later setting keeps its default.
    Put_Ini("5\r\npop.example.jp\r\nsmtp.example.jp\r\nagent@example.jp\r\n\r\n25\r\n");
    ASSERT_EQ(trv::BSMTP_INI_LOAD(), 1);
    const trv::MailSettings& s = trv::Bsmtp();
    EXPECT_EQ(s.interval, "5");
    EXPECT_EQ(s.smtp_server, "smtp.example.jp");
    EXPECT_EQ(s.port, "25");
    // The spool defaults to BSMTP/ under dir, and loading creates the six subfolders checked
    // below.
    EXPECT_EQ(s.spool, dir.str() + "BSMTP/");
    // The sum is 0 only if each of the five flags is 0.
    EXPECT_EQ(s.outlook + s.archive + s.permission + s.signature_on + s.wakeup, 0);
    for (const char* sub : {"TEMP", "SEND_ERR", "UPLOAD_ERR", "UPLOAD_ERR2", "ARCHIVE", "WAIT"})
        EXPECT_TRUE(trv::Dir_Exist(s.spool + sub)) << sub;
    EXPECT_EQ(s.mail_id, dir.str() + "MAIL.ID");
}

TEST_F(Settings, SaveWritesEveryLineBackAsRead) {
    std::string lines[] = {"3",   "pop.example.jp", "smtp.example.jp", "山田 <agent@example.jp>", "", "587", "",
                           "0",   "kept nine",      dir.str() + "spool", "1", "kept twelve", "7", "0",
                           "help@example.jp", "0", "1", "1", "1", "07:00", "SMTP", "1"};
    std::string text;
    for (const std::string& l : lines) text += l + "\r\n";
    // The signature is everything after the fixed lines, inner CRLFs included, with no break after
    // the last line.
    text += "--\r\n署名 二行目\r\n三行目";
    Put_Ini(trv::Cp932_Enc(text));
    ASSERT_EQ(trv::BSMTP_INI_LOAD(), 1);
    EXPECT_EQ(trv::Bsmtp().signature, "--\r\n署名 二行目\r\n三行目");
    trv::Bsmtp().password = "p@ss word";
    ASSERT_EQ(trv::BSMTP_INI_SAVE(), 1);

    std::string saved = trv::Cp932_Dec(Slurp(trv::Bsmtp_Ini_Path()));
    std::string expected = text;
    expected.replace(expected.find("\r\n7\r\n"), 5, "\r\n0\r\n"); // line 13 is always written as 0
    // The password line is the only other difference: enciphered, never in clear.
    EXPECT_EQ(saved.find("p@ss word"), std::string::npos);
    // strip5 drops the fifth line (the password). After the loop p is just past the fourth CRLF,
    // and the prefix up to p is joined to the text from the fifth line's CRLF onward.
    auto strip5 = [](const std::string& t) {
        std::size_t p = 0;
        for (int i = 0; i < 4; ++i) p = t.find("\r\n", p) + 2;
        return t.substr(0, p) + t.substr(t.find("\r\n", p));
    };
    EXPECT_EQ(strip5(saved), strip5(expected));

    struct stat st {};
    ASSERT_EQ(::stat(trv::Bsmtp_Ini_Path().c_str(), &st), 0);
    // No group or other permission bits may be set.
    EXPECT_EQ(st.st_mode & 077, 0u) << "the file holds the password";

    ASSERT_EQ(trv::BSMTP_INI_LOAD(), 1);
    EXPECT_EQ(trv::Bsmtp().password, "p@ss word");
    EXPECT_EQ(trv::Bsmtp().kept9, "kept nine");
    // A spool path read without a trailing slash gets one on load.
    EXPECT_EQ(trv::Bsmtp().spool, dir.str() + "spool/");
}

} // namespace
