// Reading stored mails: decoded headers and body, attachments written
// under safe names inside the given folder only.
#include "mail_servers.h"
#include "mailer/mail_read.h"
#include "mailer/mail_text.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>

namespace {

using trv_test::Slurp;

// Path of a sample mail kept in the source tree.
std::string Mail(const std::string& name) { return trv_test::SourceDir() + "tests/mailer/mails/" + name; }

// Header names ReadMail is asked to return, each followed by a colon.
const char* const kHeaders = "subject:from:date:to:cc:bcc:";

bool Has(const std::vector<std::string>& entries, const std::string& entry) {
    return std::find(entries.begin(), entries.end(), entry) != entries.end();
}

// Puts every entry ReadMail returned on its own line, so a failed expectation shows them all.
std::string Dump(const std::vector<std::string>& entries) {
    std::string s;
    for (const auto& e : entries) s += e + "\n";
    return s;
}

// ReadMail returns entries such as "Subject: ...", "Body: ..." and "File: path". Each case only
// checks that its listed entries are present, not that no others exist.
TEST(ReadMail, EntriesOfStoredMails) {
    trv_test::TempDir dir;
    struct Case {
        const char* mail;
        std::vector<std::string> expected;
    } cases[] = {
        {"plain.eml",
         {"Subject: Monthly report", "From: Taro Yamada <taro@example.jp>",
          "To: Hanako <hanako@example.jp>, jiro@example.jp", "Cc: copy@example.jp",
          "Date: Wed, 04 Mar 2026 09:15:00 +0900", "Body: Hello,\r\nthe report is attached.\r\n"}},
        {"utf8_base64.eml",
         {"Subject: Re: 請求書", "From: 山田 <yamada@example.jp>", "Body: 山田様\nご確認ください。\n"}},
        {"qp_attachment.eml",
         {"Subject: 見積書", "Body: 本文です。", "File: " + dir.str() + "notes.txt"}},
        {"names.eml", {"File: " + dir.str() + "見積書.pdf", "File: " + dir.str() + "受領書.txt"}},
        {"forwarded.eml", {"Body: see below", "File: " + dir.str() + "message.eml"}},
    };
    // All cases share one folder, so the attachments checked after the loop come from different
    // mails.
    for (const Case& c : cases) {
        auto got = trv::ReadMail(Mail(c.mail), kHeaders, dir.str());
        ASSERT_TRUE(got.has_value()) << c.mail;
        for (const std::string& e : c.expected) EXPECT_TRUE(Has(*got, e)) << c.mail << ": " << e << "\n" << Dump(*got);
    }
    // A quoted-printable attachment is exactly its decoded content.
    EXPECT_EQ(Slurp(dir / "notes.txt"), "café = coffee, a long line that is broken here and joined again");
    // Only the first eight bytes are compared, enough to show the decoded PDF arrived.
    EXPECT_EQ(Slurp(dir / "見積書.pdf").substr(0, 8), "%PDF-1.4");
    EXPECT_EQ(Slurp(dir / "受領書.txt"), "受領");
    EXPECT_NE(Slurp(dir / "message.eml").find("please send 3 boxes"), std::string::npos) << "a forwarded mail is kept";
}

// traversal.eml carries attachment names aimed at parent folders. The target folder is two levels
// deep, so an escape to either parent would show up as a file there.
TEST(ReadMail, NamesFromTheMailStayInsideTheFolder) {
    trv_test::TempDir dir;
    std::filesystem::create_directories(dir / "a/b");
    const std::string folder = dir / "a/b/";
    auto got = trv::ReadMail(Mail("traversal.eml"), kHeaders, folder);
    ASSERT_TRUE(got.has_value());
    EXPECT_FALSE(std::filesystem::exists(dir / "escaped.txt"));
    EXPECT_FALSE(std::filesystem::exists(dir / "a/escaped.txt"));
    EXPECT_TRUE(Has(*got, "File: " + folder + "escaped.txt")) << Dump(*got);
    // Two attachments both named escaped.txt come out as escaped.txt and escaped(2).txt, in mail
    // order.
    EXPECT_TRUE(Has(*got, "File: " + folder + "escaped(2).txt")) << "a second file of one name keeps both";
    EXPECT_TRUE(Has(*got, "File: " + folder + "attachment")) << Dump(*got);
    EXPECT_EQ(Slurp(folder + "escaped.txt"), "one");
    EXPECT_EQ(Slurp(folder + "escaped(2).txt"), "two");

    struct Case {
        const char *raw, *safe;
    } names[] = {{"../../x.pdf", "x.pdf"}, {"..\\..\\x.pdf", "x.pdf"}, {"..", "attachment"},
                 {".bashrc", "bashrc"},    {"a\r\nb.txt", "ab.txt"},    {"", "attachment"}};
    // Each raw name loses its path parts, CR/LF and a leading dot. A name left empty, or one that
    // is just "..", becomes "attachment".
    for (const Case& c : names) EXPECT_EQ(trv::Mail_Safe_FileName(c.raw), c.safe) << c.raw;
}

TEST(ReadMail, NothingReadIsNoAnswer) {
    trv_test::TempDir dir;
    // Both a missing file and a zero-byte file give no value, rather than an empty list.
    EXPECT_FALSE(trv::ReadMail(dir / "missing.eml", kHeaders, dir.str()).has_value());
    std::ofstream(dir / "empty.eml");
    EXPECT_FALSE(trv::ReadMail(dir / "empty.eml", kHeaders, dir.str()).has_value());
}

// A quoted string as names and parameters carry it: a backslash takes the
// next character, and reading stops at the closing quote or the text's end.
TEST(ReadMail, QuotedStringsUnquoted) {
    struct Case {
        const char* text;
        const char* value;
        std::size_t end;
    } cases[] = {
        {R"("a b" <x@y>)", "a b", 5},
        {R"("say \"hi\" \\ bye", z)", R"(say "hi" \ bye)", 19},
        {R"("open)", "open", 5},
        {R"("tail\)", R"(tail\)", 6}, // a backslash with nothing after it stays
    };
    for (const Case& c : cases) {
        std::size_t end = 0;
        // end is the index just past the closing quote, or the text's length when none closes it.
        // For "a b" <x@y> the closing quote is at index 4, so end is 5.
        EXPECT_EQ(trv::Mail_Unquoted(c.text, 0, end), c.value) << c.text;
        EXPECT_EQ(end, c.end) << c.text;
    }
}

// A second file of one name, in a read mail or in the spool, is numbered
// before its extension; a leading dot is part of the name.
TEST(ReadMail, NumberedNames) {
    // The number goes before the last dot only, so "x.tar.gz" with 3 gives "x.tar(3).gz". A name
    // whose only dot comes first counts as having no extension.
    EXPECT_EQ(trv::Mail_Numbered_Name("report.pdf", 2), "report(2).pdf");
    EXPECT_EQ(trv::Mail_Numbered_Name("x.tar.gz", 3), "x.tar(3).gz");
    EXPECT_EQ(trv::Mail_Numbered_Name(".profile", 2), ".profile(2)");
    EXPECT_EQ(trv::Mail_Numbered_Name("README", 10), "README(10)");
}

} // namespace
