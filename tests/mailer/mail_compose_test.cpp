// Composed mails as Python's email package reads them, and within the line
// limits of RFC 5322.
#include "mail_servers.h"
#include "mailer/mail_compose.h"
#include "mailer/mail_read.h"

#include <gtest/gtest.h>

namespace {

using trv_test::Slurp;

// What Python's email (policy=default) reads: the subject, then the body.
std::string Python_Reads(const std::string& path) {
    // The result goes beside the mail; a non-zero shell status returns "python failed", so the
    // comparison fails with readable text.
    const std::string out = path + ".py.txt";
    const std::string cmd = "/usr/bin/python3 -c 'import sys\n"
                            "from email import policy\nfrom email.parser import BytesParser\n"
                            "m = BytesParser(policy=policy.default).parse(open(sys.argv[1], \"rb\"))\n"
                            "sys.stdout.write(str(m[\"subject\"]) + \"\\n---\\n\" + m.get_body((\"plain\",)).get_content())' '" +
                            path + "' > '" + out + "'";
    if (std::system(cmd.c_str()) != 0) return "python failed";
    // Line ends aside: a Base64 body comes back with the CR LF it was sent with.
    std::string text = Slurp(out), plain;
    // A CR is dropped only when an LF follows it, so CR LF output compares equal to the LF in each
    // case.
    for (std::size_t i = 0; i < text.size(); ++i)
        if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) plain += text[i];
    return plain;
}

// Only CR LF ends a line; a bare LF does not, and the last piece runs to the end: "ab\r\ncde"
// gives 3.
std::size_t Longest_Line(const std::string& mail) {
    std::size_t longest = 0;
    for (std::size_t start = 0; start < mail.size();) {
        auto end = mail.find("\r\n", start);
        if (end == std::string::npos) end = mail.size();
        longest = std::max(longest, end - start);
        start = end + 2;
    }
    return longest;
}

// Each subject is built to need folding: 1215 characters of words, one with no blank, text that
// looks like an encoded word, and mixed Japanese and English; each mail must keep every line
// within 998 and read back exactly.
TEST(Compose, HeadersWithinLimitsAndReadBackAsWritten) {
    trv_test::TempDir dir;
    std::ofstream(dir / "a.pdf", std::ios::binary) << "%PDF";
    std::string words;
    while (words.size() < 1215) words += "word" + std::to_string(words.size()) + " ";
    // Words "word0 word6 ..." are appended until at least 1215 characters, then cut to exactly
    // 1215.
    words.resize(1215);
    struct Case {
        std::string subject, body;
        bool attachment;
    } cases[] = {
        {words, "ASCII body\n", true},
        {std::string(1215, 'x'), "no blank in the subject\n", false},
        {"=?utf-8?q?not_an_encoded_word?= as typed", "literal word\n", true},
        {"日本語とEnglishが混在する件名 " + words.substr(0, 200), "本文\n", false},
        {"【見積】２０２４年度 御見積書の送付について", "本文\n", false},
        {"日本語とEnglishが混在する件名のテストです、長いので折り返されます", "本文\n", false},
    };
    for (const Case& c : cases) {
        trv::MailDraft d;
        d.from = "a@example.test";
        d.to = {"b@example.test"};
        d.subject = c.subject;
        d.body = c.body;
        if (c.attachment) d.attachments = {dir / "a.pdf"};
        std::string mail, bad;
        ASSERT_EQ(trv::Mail_Compose(d, mail, bad), 0);
        EXPECT_LE(Longest_Line(mail), 998u) << c.subject.substr(0, 20);
        std::ofstream(dir / "m.eml", std::ios::binary) << mail;
        EXPECT_EQ(Python_Reads(dir / "m.eml"), c.subject + "\n---\n" + c.body) << mail.substr(0, 400);
        // Our own reader reads what we sent: no subject comes back cut.
        auto entries = trv::ReadMail_Bytes(mail, "subject:", dir.str());
        ASSERT_TRUE(entries.has_value());
        EXPECT_EQ(entries->front(), "Subject: " + c.subject);
    }
}

} // namespace
