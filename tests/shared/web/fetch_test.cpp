/*
 * Drives the web helpers against a loopback HTTP server that answers from a lambda and records
 * each request: page bodies, address checks, a multipart upload as received byte for byte, and a
 * download. Site addresses are set through environment variables by a guard that unsets them at
 * scope end.
 */
#include "netlib/loopback_http.h"
#include "shared/base/codepage.h"
#include "shared/web/fetch.h"
#include "shared/web/sites.h"
#include "test_util.h"

#include <fstream>
#include <gtest/gtest.h>

using namespace trv;
using trv_test::HttpReply;
using trv_test::HttpRequest;
using trv_test::LoopbackHttp;

TEST(WebFetch, BodyOfAFetchedPage) {
    // "/nobody" answers a page without body markers, giving an empty body; every other path gets
    // the CP932 page.
    LoopbackHttp server([](const HttpRequest& r) {
        if (r.target() == "/nobody") return HttpReply{200, "<html>plain</html>"};
        return HttpReply{200, Ansi_FromUtf8("<html><Body>お知らせ\r\n</bOdY></html>")};
    });
    const std::string url = server.Url("/page");
    EXPECT_EQ(WWW_Get_Body(url), "お知らせ\r\n") << "the page's CP932 becomes UTF-8; markers in any case";
    EXPECT_EQ(WWW_Get_Body(server.Url("/nobody")), "");
    EXPECT_EQ(WWW_Get_Body("/etc/hostname"), "");
    EXPECT_EQ(WWW_Get_Body("C:\\TRV\\page.html"), "");
    EXPECT_EQ(server.Requests().size(), 2u) << "local paths are never fetched";

    struct Case {
        const char* address;
        bool ok;
    };
    // http, https and ftp pass in any case; ftp passes even with one slash after the colon but not
    // with none, and file addresses and the empty string are refused.
    for (Case c : {Case{"http://x/", true}, Case{"HTTPS://x/", true}, Case{"ftp://x/", true}, Case{"Ftp:/x", true},
                   Case{"file:///x", false}, Case{"ftp:x", false}, Case{"", false}})
        EXPECT_EQ(Web_Address_Ok(c.address), c.ok) << c.address;
}

TEST(WebFetch, HtmlBodyCases) {
    struct Case {
        const char *text, *body;
    };
    const Case cases[] = {
        {"<html><body>a</body></html>", "a"},
        {"<BODY>b</BODY>", "b"},
        {"x<!BODY>c</BODY>y", "c"},
        {"<h1>404 Not Found</h1>", ""},
        {"just text", "just text"},
        {"<body>open only", ""},
    };
    // A start marker written "<!BODY>" is also taken; text with no marker at all comes back whole,
    // while a not-found page or an unclosed body gives empty.
    for (const auto& c : cases) EXPECT_EQ(Html_Body(c.text), c.body) << c.text;
}

TEST(WebFetch, MultipartPostAsTheServerReceivesIt) {
    LoopbackHttp server([](const HttpRequest& r) { return HttpReply{200, "received " + std::to_string(r.body.size())}; });
    const std::string line = kMultipartBoundaryLine;

    // Each field is a boundary line, its Content-Disposition header, a blank line and the CP932
    // value; with no file the last value gets an extra CR LF before the closing boundary and its
    // "--".
    const std::string answer = C_WWW_POST_MULTI_vb(server.Url("/up.cgi"), "", {"id", "memo"}, {"42", "メモ"}, 2);
    const std::string want = line + "\r\nContent-Disposition: form-data; name=\"id\"\r\n\r\n42\r\n" + line +
                             "\r\nContent-Disposition: form-data; name=\"memo\"\r\n\r\n\x83\x81\x83\x82\r\n" +
                             "\r\n" + line + "--";
    ASSERT_EQ(server.Requests().size(), 1u);
    EXPECT_EQ(server.Requests()[0].body, want);
    EXPECT_EQ(answer, "received " + std::to_string(want.size()));

    trv_test::TempDir d;
    const std::string file = d / "a.html";
    const std::string bytes = std::string("<p>\0\xFF</p>", 9);
    std::ofstream(file, std::ios::binary) << bytes;
    (void)C_WWW_POST_MULTI_vb(server.Url("/up.cgi"), file, {"id"}, {"7"}, 1);
    ASSERT_EQ(server.Requests().size(), 2u);
    EXPECT_EQ(server.Requests()[1].body,
              line + "\r\nContent-Disposition: form-data; name=\"id\"\r\n\r\n7\r\n" + line +
                  "\r\nContent-Disposition: form-data; name=\"file\"; filename=\"" + file +
                  "\"\r\nContent-Type: Content-Type: text/html\r\n\r\n" + bytes + "\r\n" + line + "--");
}

TEST(WebFetch, DownloadIntoAFile) {
    LoopbackHttp server([](const HttpRequest&) { return HttpReply{200, "installer bytes"}; });
    trv_test::TempDir d;
    // An empty address returns -1 before any file is created.
    EXPECT_EQ(Http_Download(d / "setup.bin", ""), -1);
    EXPECT_TRUE(std::filesystem::is_empty(d.str()));
    EXPECT_EQ(Http_Download(d / "setup.bin", server.Url("/setup.bin")), 0);
    std::ifstream in(d / "setup.bin");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), "installer bytes");
}

namespace {
// Each variable set through Env is unset when it goes out of scope; earlier values are not
// restored.
struct Env {
    std::vector<std::string> keys;
    void Set(const std::string& k, const std::string& v) {
        ::setenv(k.c_str(), v.c_str(), 1);
        keys.push_back(k);
    }
    ~Env() {
        for (auto& k : keys) ::unsetenv(k.c_str());
    }
};
} // namespace

TEST(WebSites, AddressesComeFromTheInstallationSettings) {
    trv_test::TempDir root;
    Env env;
    env.Set("TRV_ROOT", root.str());
    EXPECT_EQ(Download_Base(), "") << "nothing configured";
    EXPECT_EQ(Support_Base(0), "");

    env.Set("TRV_DOWNLOAD_HOST_2", "dl2.example.test");
    EXPECT_EQ(Download_Base(), "http://dl2.example.test/exe/");
    env.Set("TRV_DOWNLOAD_HOST_1", "dl1.example.test:8080");
    EXPECT_EQ(Download_Base(), "http://dl1.example.test:8080/exe/");
    Download_Server_Set("http://mirror.example.test/files/");
    EXPECT_EQ(Download_Base(), "http://mirror.example.test/files/");
    Download_Server_Set("");

    env.Set("TRV_SUPPORT_HOST_3", "s3.example.test");
    // Support_Base(0) takes the lowest-numbered host set, while Support_Base(1) starts from host
    // 2, so with hosts 1 to 3 it gives host 2.
    EXPECT_EQ(Support_Base(0), "http://s3.example.test/");
    EXPECT_EQ(Support_Base(1), "http://s3.example.test/");
    env.Set("TRV_SUPPORT_HOST_2", "s2.example.test");
    EXPECT_EQ(Support_Base(0), "http://s2.example.test/");
    EXPECT_EQ(Support_Base(1), "http://s2.example.test/");
    env.Set("TRV_SUPPORT_HOST_1", "s1.example.test");
    EXPECT_EQ(Support_Base(0), "http://s1.example.test/");
    EXPECT_EQ(Support_Base(1), "http://s2.example.test/");
}

TEST(WebSites, BannerAndGroups) {
    EXPECT_EQ(Title_Get(), "統合ＯＡ-TORVAN -- 春夏秋冬/交通安全・・・");
    Title_Set("社内連絡");
    EXPECT_EQ(Title_Get(), "社内連絡");
    Title_Set("");

    Group_List_Set("Sales,admin,総務");
    struct Case {
        const char* names;
        bool in;
    };
    // Names match whole entries in any case, any one of a comma list may match, and an empty name
    // matches nothing.
    for (Case c : {Case{"ADMIN", true}, Case{"dev,sales", true}, Case{"総務", true}, Case{"dev", false},
                   Case{"", false}, Case{"dev,", false}, Case{"sale", false}})
        EXPECT_EQ(Q_InGroup(c.names), c.in) << c.names;
    Group_List_Set("");
    EXPECT_FALSE(Q_InGroup("admin"));
}
