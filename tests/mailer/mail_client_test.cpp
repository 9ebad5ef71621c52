// The hand-off to the mail client: the exact argument vectors the desktop's
// mail path and the clients get, through recording stand-ins on PATH.
#include "mailer/mail_client.h"
#include "mailer/mail_text.h"
#include "shared/platform/desktop.h"
#include "shared/platform/process.h"
#include "mailer_env.h"
#include "standins.h"

#include <map>

namespace {

using Argv = std::vector<std::string>;

class Client : public mail_test::MailerEnv {
protected:
    // The base setup runs first; then both files are written with "%PDF" so that each one exists
    // as an attachment.
    void SetUp() override {
        MailerEnv::SetUp();
        std::ofstream(dir / "a b.pdf") << "%PDF";
        // The odd name starts with '-' and holds a comma, single and double quotes, a space and
        // non-ASCII text, so any splitting or quoting of an argument or URL shows up in the
        // recorded vectors.
        std::ofstream(dir / "-見積, 'v2' \"final\".pdf") << "%PDF";
    }
    std::string plain() const { return dir / "a b.pdf"; }
    std::string odd() const { return dir / "-見積, 'v2' \"final\".pdf"; }
    mail_test::StandIns standins{dir.str(), {"xdg-email", "thunderbird", "evolution"}};
};

// What a client that reads "-compose" fields sees: fields at unquoted
// commas, every value percent-decoded.
std::map<std::string, std::string> Compose_Fields(const std::string& arg) {
    // A '%' counts only when two more characters follow it: "a%2Cb" gives "a,b", while a '%' in
    // the last two places stays literal.
    auto decode = [](const std::string& v) {
        std::string out;
        for (std::size_t i = 0; i < v.size(); ++i) {
            if (v[i] == '%' && i + 2 < v.size()) {
                out += static_cast<char>(std::stoi(v.substr(i + 1, 2), nullptr, 16));
                i += 2;
            } else {
                out += v[i];
            }
        }
        return out;
    };
    std::map<std::string, std::string> f;
    // Each pair splits at its first '='; a pair without one has its whole text as key, and
    // substr(npos + 1) wraps to 0, so the value is the whole text too.
    for (const std::string& pair : trv::Mail_Split(arg, ",")) {
        const auto eq = pair.find('=');
        f[pair.substr(0, eq)] = decode(pair.substr(eq + 1));
    }
    return f;
}

TEST_F(Client, DesktopMailPathGetsEveryTextAsItsOwnArgument) {
    struct Case {
        std::string to, subject, body, cc, bcc;
    } cases[] = {
        {"a@x.jp", "a b.pdf", "line 1\r\nline 2", "", ""},
        {"-x@y.jp", "-n", "-e \"quoted\", 'single', 100%", "c@x.jp, d@x.jp", "山田 <b@x.jp>"},
        {"", "見積書, 第2版", "本文\r\n", "", ""},
    };
    for (const Case& c : cases) {
        standins.Clear();
        for (const std::string& file : {plain(), odd()}) {
            ASSERT_EQ(trv::Send(c.to, c.subject, c.body, file, true, c.cc, c.bcc), trv::kMapiSuccess);
            Argv want = {"xdg-email", "--utf8"};
            if (!c.to.empty()) want.insert(want.end(), {"--to", c.to});
            if (!c.cc.empty()) want.insert(want.end(), {"--cc", c.cc});
            if (!c.bcc.empty()) want.insert(want.end(), {"--bcc", c.bcc});
            std::string lf = c.body;
            // Erasing one character at each match drops the CR of every CR LF; the search restarts
            // from the front because each erase shifts the text.
            for (auto p = lf.find("\r\n"); p != std::string::npos; p = lf.find("\r\n")) lf.erase(p, 1);
            want.insert(want.end(), {"--subject", c.subject, "--body", lf, "--attach", file});
            EXPECT_EQ(standins.Recorded(), want) << c.subject;
        }
    }
}

TEST_F(Client, ComposeClientReadsBackEveryValue) {
    const std::string subject = "見積, 'v2' \"final\" -x";
    const std::string body = "一行目\r\nto='x',subject='y'";
    ASSERT_EQ(trv::Outlook_Send("a@x.jp", subject, body, odd(), "unused", -1), trv::kMapiSuccess);
    Argv got = standins.Recorded(5000);
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0], "thunderbird");
    EXPECT_EQ(got[1], "-compose");
    // No quote or space anywhere means every value was percent-encoded, so the commas and quotes
    // in the body cannot open a fifth field: exactly four come back.
    EXPECT_EQ(got[2].find_first_of("'\" "), std::string::npos) << "no quote can end a value: " << got[2];
    auto f = Compose_Fields(got[2]);
    EXPECT_EQ(f.size(), 4u);
    EXPECT_EQ(f["to"], "a@x.jp");
    EXPECT_EQ(f["subject"], subject);
    EXPECT_EQ(f["body"], "一行目\nto='x',subject='y'");
    EXPECT_EQ(f["attachment"], trv::Desktop_FileUrl(odd()));
    EXPECT_EQ(trv::Desktop_FileUrl(odd()).find_first_of(",'\" "), std::string::npos);
    // Worked case: the space becomes %20 and 見 its three UTF-8 bytes.
    EXPECT_EQ(trv::Desktop_FileUrl("/t/a b/見.pdf"), "file:///t/a%20b/%E8%A6%8B.pdf");
}

// Once the desktop's client is thunderbird, Send hands it the -compose fields itself, cc included.
TEST_F(Client, DesktopMailPathHandsAComposeClientTheMailItself) {
    // Through xdg-email such a client would get the file name unencoded and
    // lose the attachment at its comma.
    standins.Desktop_Client("thunderbird");
    ASSERT_EQ(trv::Send("a@x.jp", "s", "", odd(), true, "c@x.jp", ""), trv::kMapiSuccess);
    Argv got = standins.Recorded(5000);
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0], "thunderbird");
    auto f = Compose_Fields(got[2]);
    EXPECT_EQ(f["cc"], "c@x.jp");
    EXPECT_EQ(f["attachment"], trv::Desktop_FileUrl(odd()));
}

// With the configured client not thunderbird, it gets a mailto URL: '@' as %40, '&' as %26, '=' as
// %3D, and CR LF kept as %0D%0A.
TEST_F(Client, OtherClientsGetAMailtoUrlWithTheirAttachParameter) {
    trv::Bsmtp().outlook_path = standins.Path("evolution");  // the configured client
    ASSERT_EQ(trv::Outlook_Send("a@x.jp", "件名 & more", "b=1\r\n2", plain(), "", -1), trv::kMapiSuccess);
    EXPECT_EQ(standins.Recorded(5000),
              (Argv{"evolution", "mailto:a%40x.jp?subject=%E4%BB%B6%E5%90%8D%20%26%20more&body=b%3D1%0D%0A2&attach=" +
                                     std::string("file%3A%2F%2F") + [&] {
                                         std::string p = trv::Desktop_FileUrl(plain()).substr(7), out;
                                         for (char ch : p) out += ch == '/' ? "%2F" : ch == '%' ? "%25" : std::string(1, ch);
                                         return out;
                                     }()}));
}

TEST_F(Client, Send2SplitsRecipientListsAndMultiFilesSkipMissingOnes) {
    // Recipients split at '/' or ',', empty entries are skipped, files split at CR LF, and the
    // missing gone.pdf is left out while the others still go.
    ASSERT_EQ(trv::Send2("a@x.jp/b@x.jp", "c@x.jp,,d@x.jp", "e@x.jp", "s", "", plain() + "\r\n" + dir / "gone.pdf" + "\r\n" + odd(), false),
              trv::kMapiSuccess);
    EXPECT_EQ(standins.Recorded(), (Argv{"xdg-email", "--utf8", "--to", "a@x.jp", "--to", "b@x.jp", "--cc", "c@x.jp", "--cc",
                                         "d@x.jp", "--bcc", "e@x.jp", "--subject", "s", "--attach", plain(), "--attach", odd()}));
    // An empty subject and body add no --subject or --body.
    ASSERT_EQ(trv::Send2("a@x.jp,b@x.jp", "", "", "", "", "", true), trv::kMapiSuccess);
    EXPECT_EQ(standins.Recorded(), (Argv{"xdg-email", "--utf8", "--to", "a@x.jp", "--to", "b@x.jp"}));
    // Send: to, cc and bcc one recipient each, exactly one attachment.
    ASSERT_EQ(trv::Send("a@x.jp,b@x.jp", "", "", plain(), true, "", ""), trv::kMapiSuccess);
    EXPECT_EQ(standins.Recorded(), (Argv{"xdg-email", "--utf8", "--to", "a@x.jp,b@x.jp", "--attach", plain()}));
}

TEST_F(Client, FailuresAreResultCodesNeverSilentSuccess) {
    // A missing attachment is reported before anything runs, which is why nothing is recorded.
    EXPECT_EQ(trv::Send("a@x.jp", "s", "", dir / "gone.pdf", true, "", ""), trv::kMapiAttachmentNotFound);
    EXPECT_EQ(trv::Send2("a@x.jp", "", "", "s", "", dir / "gone.pdf", true), trv::kMapiAttachmentNotFound);
    EXPECT_TRUE(standins.Recorded().empty()) << "nothing handed over for a missing file";
    standins.Exit_With(3);  // xdg-email: no mail client
    EXPECT_EQ(trv::Send("a@x.jp", "s", "", plain(), true, "", ""), trv::kMapiLoginFailure);
    standins.Exit_With(4);
    EXPECT_EQ(trv::Send("a@x.jp", "s", "", plain(), true, "", ""), trv::kMapiFailure);

    // MAPI_ErrText always reads "ERROR: <code> - <text>" on one line, an unknown code like 2345
    // included.
    EXPECT_EQ(trv::MAPI_ErrText(0), "ERROR: 0 - Success");
    EXPECT_EQ(trv::MAPI_ErrText(11), "ERROR: 11 - A specified attachment was not found");
    EXPECT_EQ(trv::MAPI_ErrText(2345).find('\n'), std::string::npos);
    EXPECT_EQ(trv::MAPI_ErrText(2345).rfind("ERROR: 2345 - ", 0), 0u);
}

// With thunderbird and evolution gone and Alone() set, Outlook_Send falls back to the xdg-email
// path, and on exit 3 the failure text is written to the error log.
TEST_F(Client, OutlookPathFallsBackToTheDesktopMailPathAndLogsFailures) {
    std::filesystem::remove(standins.Path("thunderbird"));
    std::filesystem::remove(standins.Path("evolution"));
    standins.Alone();  // no mail client of this machine is found either
    EXPECT_NE(trv::MAPI_Logon(), "");
    ASSERT_EQ(trv::Outlook_Send("a@x.jp", "s", "", plain(), "", -1), trv::kMapiSuccess);
    EXPECT_EQ(standins.Recorded(), (Argv{"xdg-email", "--utf8", "--to", "a@x.jp", "--subject", "s", "--attach", plain()}));
    standins.Exit_With(3);
    EXPECT_EQ(trv::Outlook_Send("a@x.jp", "s", "", plain(), "", -1), trv::kMapiLoginFailure);
    EXPECT_NE(ErrLog().find("ERROR: 3 - MAPI login failure"), std::string::npos) << ErrLog();
}

} // namespace
