/*
 * Checks how board addresses and the login request are built from converter settings, and that
 * opening them goes through the opener set with Board_Opener_Set. Browser swaps in record_open for
 * one test, so every address handed to the browser lands in g_opened instead of opening anything.
 * The login tests use a LoopbackHttp server on this machine, which is the only plain http host
 * that gets the password.
 */
#include "converter/board_link.h"
#include "netlib/loopback_http.h"
#include "shared/clock.h"
#include "shared/codepage.h"
#include "test_util.h"

#include <fstream>
#include <gtest/gtest.h>

using namespace trv;
using trv_test::HttpReply;
using trv_test::HttpRequest;
using trv_test::LoopbackHttp;

namespace {

// Shared by every test in the file; Browser's constructor empties it, so only tests that hold a
// Browser may read it.
std::vector<std::string> g_opened;
// Returns 1 as a browser that opened the page would; the test below expects OpenBoardEdit and
// OpenBoardIndex to report 1 when they reached it.
int record_open(const std::string& address) {
    g_opened.push_back(address);
    return 1;
}

struct Browser {
    Browser() {
        g_opened.clear();
        Board_Opener_Set(record_open);
    }
    ~Browser() { Board_Opener_Set(nullptr); }
};

// Only the kind and id vary between cases; WfCgi is a fixed plain http address on another host,
// fine here because nothing is fetched from it.
ConverterSettings board(const std::string& type, const std::string& id) {
    ConverterSettings s;
    s.WfCgi = "http://wf.example.test/cgi-bin/wf_main.cgi";
    s.BbsType = type;
    s.BbsId = id;
    return s;
}

} // namespace

TEST(BoardLink, EditPageQueryPerBoardKind) {
    struct Case {
        const char *type, *id, *address;
    };
    const std::string cgi = "http://wf.example.test/cgi-bin/wf_main.cgi";
    // A null address means an empty result is expected. An id ending in "_YYYY" gets the given
    // year (01_YYYY becomes 01_2024) and yyyy_chk=1; MAL pages use MAL_SMTP_EDIT and leave empty
    // the field the others fill with -1.
    const Case cases[] = {
        {"BBS", "01_YYYY", "/BBS_EDIT?0+01_2024+-1+TOP+NEW+PUP+aaa+++&yyyy_chk=1&yyyy=2024"},
        {"FAQ", "01", "/FAQ_EDIT?0+01+-1+TOP+NEW+PUP+aaa+++&yyyy_chk=0&yyyy="},
        {"MAL", "FAX", "/MAL_SMTP_EDIT?0+FAX++TOP+NEW+PUP+aaa+++&yyyy_chk=0&yyyy="},
        {"MAL", "FAX_YYYY", "/MAL_SMTP_EDIT?0+FAX_2024++TOP+NEW+PUP+aaa+++&yyyy_chk=1&yyyy=2024"},
        // The year is asked for in any letter case.
        {"BBS", "01_yyyy", "/BBS_EDIT?0+01_2024+-1+TOP+NEW+PUP+aaa+++&yyyy_chk=1&yyyy=2024"},
        {"FAQ", "Fax_YyYy", "/FAQ_EDIT?0+Fax_2024+-1+TOP+NEW+PUP+aaa+++&yyyy_chk=1&yyyy=2024"},
        // "YYYY" alone lacks the "_YYYY" that asks for a year.
        {"BBS", "YYYY", "/BBS_EDIT?0+YYYY+-1+TOP+NEW+PUP+aaa+++&yyyy_chk=0&yyyy="},
        {"bbs", "01", nullptr},
        {"", "01", nullptr},
    };
    // The lowercase "bbs" case expects an empty address, so the kind is matched in its exact case.
    for (const auto& c : cases)
        EXPECT_EQ(Board_Edit_Address(board(c.type, c.id), 2024), c.address ? cgi + c.address : std::string())
            << c.type << " " << c.id;
    EXPECT_EQ(Board_Index_Address(board("BBS", "01")), cgi + "/index");
}

TEST(BoardLink, OpensTheBoardOnlyForAnExistingOutputAndAKnownKind) {
    Browser b;
    trv_test::TempDir d;
    const std::string out = d / "見積書.pdf";
    std::ofstream(out) << "%PDF-1.4";
    // Pinning the clock makes the year OpenBoardEdit fills in equal the 2024 passed to
    // Board_Edit_Address below; it is set back with 0 before the calls that need no year.
    Clock_Fix(1718000000); // June 2024 in every time zone
    EXPECT_EQ(OpenBoardEdit(board("BBS", "01_YYYY"), out), 1);
    Clock_Fix(0);
    // This and the next two calls are refused before the opener, which is why g_opened ends up
    // with exactly two entries.
    EXPECT_EQ(OpenBoardEdit(board("", "01"), out), 0) << "an empty kind does nothing";
    EXPECT_EQ(OpenBoardEdit(board("BBS", "01"), d / "missing.pdf"), 0);
    EXPECT_EQ(OpenBoardEdit(board("BBS", "01"), ""), 0);
    EXPECT_EQ(OpenBoardIndex(board("FAQ", "01")), 1);
    ASSERT_EQ(g_opened.size(), 2u);
    EXPECT_EQ(g_opened[0], Board_Edit_Address(board("BBS", "01_YYYY"), 2024));
    EXPECT_EQ(g_opened[1], "http://wf.example.test/cgi-bin/wf_main.cgi/index");
}

TEST(BoardLink, LoginBodyIsTheLetterFormOfTheEncodedFields) {
    struct Case {
        const char *user, *password, *fields;
    };
    // The fields column is the form before the letter encoding: a space becomes +, & and = are
    // percent-escaped, each field ends in & and a constant "1&" follows.
    const Case cases[] = {
        {"taro", "pw", "taro&pw&1&"},
        {"yamada taro", "a&b=c", "yamada+taro&a%26b%3Dc&1&"},
        {"山田", "", "%8E%52%93%63&&1&"},  // both bytes of a double-byte character escaped
    };
    for (const auto& c : cases) {
        const std::string body = Board_Login_Body(c.user, c.password);
        // The body must begin with the 7 characters "BODY2X=", which substr(7) then skips.
        ASSERT_EQ(body.rfind("BODY2X=", 0), 0u);
        std::string letters;
        // Each byte becomes two letters, the high half first, each being 'a' plus the half's
        // value: 't' (0x74) gives "he".
        for (unsigned char ch : std::string(c.fields)) {
            letters += static_cast<char>('a' + (ch >> 4));
            letters += static_cast<char>('a' + (ch & 15));
        }
        EXPECT_EQ(body.substr(7), letters) << c.user;
    }
}

TEST(BoardLink, LoginPostsToLogin2AndReturnsTheAnswer) {
    // The reply text is sent in the ANSI code page; the test expects BoardLogin to return it as
    // UTF-8.
    LoopbackHttp server([](const HttpRequest&) { return HttpReply{200, Ansi_FromUtf8("ログインしました")}; });
    ConverterSettings s = board("BBS", "01");
    s.WfCgi = server.Url("/cgi-bin/wf_main.cgi");
    s.WfUser = "yamada taro";
    s.WfPasswd = "秘密";

    const BoardAnswer a = BoardLogin(s);
    EXPECT_EQ(a.code, 0);
    EXPECT_EQ(a.text, "ログインしました");
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].line(), "POST /cgi-bin/wf_main.cgi/login2 HTTP/1.1");
    EXPECT_NE(requests[0].head.find("\r\nContent-Type: application/x-www-form-urlencoded\r\n"), std::string::npos)
        << requests[0].head;
    EXPECT_EQ(requests[0].body, Board_Login_Body("yamada taro", "秘密"));
    // The literal pins the bytes independently of Board_Login_Body, so a change to both at once
    // still fails here.
    EXPECT_EQ(requests[0].body, "BODY2X=hjgbgngbgegbclhegbhcgpcgcfdjdecfefdjcfdjdgcfebdhcgdbcg")
        << "yamada+taro&%94%E9%96%A7&1& in letters, byte for byte";

    // The password never travels unencrypted to another machine.
    s.WfCgi = "http://wf.example.test/cgi-bin/wf_main.cgi";
    // A plain http WfCgi on another machine is refused before any request: the server's count
    // stays at one.
    EXPECT_EQ(BoardLogin(s).code, kBoardInsecure);
    EXPECT_EQ(server.Requests().size(), 1u);
}
