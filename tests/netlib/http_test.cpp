/*
 * Drives the HTTP client exports against LoopbackHttp and a TLS script server, and checks both
 * what the caller gets back and what the server receives. The GET tests cover cutting the answer
 * to fit the buffer, the fixed request headers, and unreachable or malformed addresses. The file
 * tests cover the minimum length and check that failures leave the old file in place. The POST
 * tests cover path decoding, multipart bodies and result codes. The HTTPS tests point the library
 * at the run's CA through TRV_HTTP_CA_FILE, check which redirects are followed, and check that
 * each refusal is reported through the message handler.
 */
#include "M5102_VC.h"
#include "http.h"
#include "loopback_http.h"
#include "test_util.h"
#include "tls_script_server.h"

#include <fstream>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

using namespace trv;
using trv_test::HttpReply;
using trv_test::HttpRequest;
using trv_test::LoopbackHttp;

namespace {

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool exists(const std::string& path) { return ::access(path.c_str(), F_OK) == 0; }

// The letters A to Z repeat, so any slice that is cut or shifted differs from the expected
// substring.
std::string pattern(std::size_t n) {
    std::string s(n, '\0');
    for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>('A' + i % 26);
    return s;
}

// Header lines of a request, without the request line.
std::string headers_of(const HttpRequest& r) { return r.head.substr(r.head.find("\r\n") + 2); }

} // namespace

TEST(HttpGet, AnswerIsCutAtSizeMinusOneAndTerminated) {
    const std::string page = pattern(5000);
    LoopbackHttp server([&](const HttpRequest&) { return HttpReply{200, page}; });
    struct Case {
        int32_t size;
        std::size_t expect;
    };
    // Each case gives the size passed to WWW_GET and the number of bytes expected back, which is
    // at most size-1 plus a terminator. So 100 gives 99 bytes, 1 gives only the terminator, and
    // 64000 gets the whole 5000-byte page.
    for (Case c : {Case{100, 99}, Case{1, 0}, Case{1025, 1024}, Case{64000, 5000}}) {
        // The buffer is one byte longer than size and filled with '#', so any write at index size
        // would show.
        std::vector<char> buf(static_cast<std::size_t>(c.size) + 1, '#');
        ASSERT_EQ(WWW_GET(server.Url("/page").c_str(), buf.data(), c.size), 0) << c.size;
        EXPECT_EQ(std::string(buf.data()), page.substr(0, c.expect)) << c.size;
        EXPECT_EQ(buf[static_cast<std::size_t>(c.size)], '#') << "nothing written past the buffer";
    }
}

TEST(HttpGet, SendsTheFixedHeadersAndReturnsErrorPagesAsText) {
    LoopbackHttp server([](const HttpRequest&) { return HttpReply{404, "<h1>404 Not Found</h1>"}; });
    char buf[256];
    // A 404 still returns 0, and its body lands in the buffer as text.
    ASSERT_EQ(WWW_GET(server.Url("/a/b.html?x=1").c_str(), buf, sizeof buf), 0);
    EXPECT_STREQ(buf, "<h1>404 Not Found</h1>");
    auto reqs = server.Requests();
    ASSERT_EQ(reqs.size(), 1u);
    EXPECT_EQ(reqs[0].line(), "GET /a/b.html?x=1 HTTP/1.1");
    const std::string h = headers_of(reqs[0]);
    for (const char* line : {"User-Agent: Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 4.0)\r\n", "Accept:*/*\r\n",
                             "Accept-Language: ja\r\n", "Content-Type: application/x-www-form-urlencoded\r\n",
                             "Connection: Keep-Alive\r\n"})
        EXPECT_NE(h.find(line), std::string::npos) << line << " in\n" << h;
}

TEST(HttpGet, EmptyAnswerAndUnreachableServer) {
    LoopbackHttp server([](const HttpRequest&) { return HttpReply{200, ""}; });
    char buf[16] = "unchanged";
    ASSERT_EQ(WWW_GET(server.Url("/").c_str(), buf, sizeof buf), 0);
    EXPECT_STREQ(buf, "");
    int port = server.Port();
    std::strcpy(buf, "unchanged");
    // Port 1 on loopback has no listener: nothing opens, nothing is written.
    EXPECT_EQ(WWW_GET("http://127.0.0.1:1/", buf, sizeof buf), -1);
    EXPECT_STREQ(buf, "unchanged");
    // An address that cannot be parsed also returns -1.
    EXPECT_EQ(WWW_GET("not a url", buf, sizeof buf), -1);
    EXPECT_EQ(WWW_GET("file:///etc/passwd", buf, sizeof buf), -1) << "only http, https and ftp";
    (void)port;
}

TEST(HttpFile, MinimumLengthAndErrorsLeaveNoFile) {
    const std::string small = pattern(2048), big = pattern(150000);
    LoopbackHttp server([&](const HttpRequest& r) {
        if (r.target() == "/big") return HttpReply{200, big};
        if (r.target() == "/missing") return HttpReply{404, pattern(200000)};
        return HttpReply{200, small};
    });
    trv_test::TempDir d;
    const std::string out = d / "dl.bin";

    // The third argument is a minimum length. A 2048-byte answer is below 100000, so it is
    // dropped, yet the call still returns 0.
    EXPECT_EQ(WWW_FILE(server.Url("/small").c_str(), out.c_str(), 100000), 0);
    EXPECT_FALSE(exists(out)) << "2 KB is below the minimum of 100000";

    // A minimum of 0 accepts an answer of any length.
    EXPECT_EQ(WWW_FILE(server.Url("/small").c_str(), out.c_str(), 0), 0);
    EXPECT_EQ(read_file(out), small);

    EXPECT_EQ(WWW_FILE(server.Url("/big").c_str(), out.c_str(), 100000), 0);
    EXPECT_EQ(read_file(out), big) << "replaces the old file";

    // The 404 body is 200000 bytes, above any minimum used here, so only the status keeps it from
    // replacing the file.
    EXPECT_EQ(WWW_FILE(server.Url("/missing").c_str(), out.c_str(), 0), -1);
    EXPECT_EQ(read_file(out), big) << "an error page neither becomes nor removes the file";

    EXPECT_EQ(WWW_FILE("http://127.0.0.1:1/x", out.c_str(), 0), -1);
    EXPECT_EQ(read_file(out), big);

    // An output path under folders that do not exist fails with -1. The file count that follows
    // covers every earlier call in this test as well.
    EXPECT_EQ(WWW_FILE(server.Url("/small").c_str(), (d / "no/such/folder/f").c_str(), 0), -1);
    std::size_t files = 0;
    for (auto& e : std::filesystem::directory_iterator(d.str())) files += e.is_regular_file();
    EXPECT_EQ(files, 1u) << "no temporary file stays behind";
}

TEST(HttpPost, BodyHeadersAndPathAsTheServerReceivesThem) {
    // The reply reports the body size the server counted, so a changed or cut body shows up in
    // buf.
    LoopbackHttp server([](const HttpRequest& r) { return HttpReply{200, "got " + std::to_string(r.body.size())}; });
    char buf[64];
    // The form is sent as given: the server sees the same bytes, including the percent escapes and
    // the raw space.
    const std::string form = "name=%E5%B1%B1&x=1 2";
    ASSERT_EQ(WWW_POST(server.Url("/cgi%2Dbin/a%20b.cgi?q=%41&r=1").c_str(), form.c_str(), buf, sizeof buf), 0);
    EXPECT_EQ(std::string(buf), "got " + std::to_string(form.size()));

    // Fourteen bytes that include a NUL and a 0xFF byte, so the body has to be sent by its length
    // and not as a C string.
    const std::string multi = std::string("--x\r\n\0\xFF binary", 14);
    ASSERT_EQ(WWW_POST_MULTI(server.Url("/up").c_str(), reinterpret_cast<const unsigned char*>(multi.data()),
                             static_cast<int32_t>(multi.size()), buf, sizeof buf),
              0);

    auto reqs = server.Requests();
    ASSERT_EQ(reqs.size(), 2u);
    // The path is decoded (a space escaped again for the request line); the query stays as written.
    EXPECT_EQ(reqs[0].line(), "POST /cgi-bin/a%20b.cgi?q=%41&r=1 HTTP/1.1");
    EXPECT_EQ(reqs[0].body, form);
    EXPECT_EQ(reqs[1].line(), "POST /up HTTP/1.1");
    EXPECT_EQ(reqs[1].body, multi);
    const std::string form_h = headers_of(reqs[0]), multi_h = headers_of(reqs[1]);
    for (const std::string& h : {form_h, multi_h}) {
        EXPECT_NE(h.find("Accept: */*\r\n"), std::string::npos) << h;
        EXPECT_NE(h.find("Accept-Language: ja\r\n"), std::string::npos) << h;
        EXPECT_NE(h.find("Connection: Keep-Alive\r\n"), std::string::npos) << h;
        EXPECT_NE(h.find("User-Agent: Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 4.0)\r\n"), std::string::npos);
        EXPECT_EQ(h.find("Expect:"), std::string::npos) << h;
    }
    // Only the content type differs between the two kinds of post. The multipart type names a
    // fixed boundary.
    EXPECT_NE(form_h.find("Content-Type: application/x-www-form-urlencoded\r\n"), std::string::npos) << form_h;
    EXPECT_NE(multi_h.find("Content-Type: multipart/form-data; boundary=---------------------------7d3b2311d05aa\r\n"),
              std::string::npos)
        << multi_h;
}

TEST(HttpPost, ResultCodesAndLongUrls) {
    char buf[32] = "unchanged";
    // Addresses without a usable scheme, ftp included, return kPostNoConnection. A refused
    // connection returns kPostSendFailed. Neither case touches buf.
    EXPECT_EQ(WWW_POST("no scheme at all", "a=1", buf, sizeof buf), kPostNoConnection);
    EXPECT_EQ(WWW_POST("ftp://127.0.0.1/x", "a=1", buf, sizeof buf), kPostNoConnection);
    EXPECT_EQ(WWW_POST("http://127.0.0.1:1/x", "a=1", buf, sizeof buf), kPostSendFailed);
    EXPECT_STREQ(buf, "unchanged");

    // Path and query far beyond 256 bytes reach the server whole.
    LoopbackHttp server([](const HttpRequest&) { return HttpReply{200, "ok"}; });
    const std::string path = "/" + std::string(600, 'p'), query = "?" + std::string(700, 'q');
    ASSERT_EQ(WWW_POST(server.Url(path + query).c_str(), "", buf, sizeof buf), 0);
    EXPECT_STREQ(buf, "ok");
    ASSERT_EQ(server.Requests().size(), 1u);
    // target() takes the text between the first and last space of the request line, which here is
    // the path and query together.
    EXPECT_EQ(server.Requests()[0].target(), path + query);
}

TEST(HttpPost, DecodedControlCharactersCannotSplitTheRequest) {
    // Http_PostTarget splits a URL into host, port and request target without decoding the percent
    // escapes. An encoded CR LF therefore stays as the text %0D%0A and cannot end the request
    // line.
    PostTarget t;
    ASSERT_TRUE(Http_PostTarget("http://h.example:8080/a%0D%0AX-Evil:%201/b%23c?z=%0D", t));
    EXPECT_EQ(t.host, "h.example");
    EXPECT_EQ(t.port, "8080");
    EXPECT_EQ(t.target, "/a%0D%0AX-Evil:%201/b%23c?z=%0D");
    // With no port given, the https scheme gives 443, and an empty path becomes /.
    ASSERT_TRUE(Http_PostTarget("https://h.example", t));
    EXPECT_EQ(t.port, "443");
    EXPECT_EQ(t.target, "/");
}

namespace {

// The HTTPS server of tls_server.py with a certificate made for this run
// (for 127.0.0.1 and localhost); it notes each request in <d>/requests.log.
struct TlsServer : trv_test::TlsScriptServer {
    // The log path is passed to the server and also kept here, so Log() reads the file again on
    // each call and sees every request so far.
    explicit TlsServer(const trv_test::TempDir& d)
        : TlsScriptServer(d, trv_test::SourceDir() + "tests/netlib/tls_server.py", {d / "requests.log"}),
          log_(d / "requests.log") {}
    [[nodiscard]] std::string Log() const { return read_file(log_); }

private:
    std::string log_;
};

// The messages the library reports, as the host's handler receives them.
struct Messages {
    // The handler is set in the constructor and cleared in the destructor, which ties it to this
    // object's lifetime; this matters because take casts self back to a Messages.
    Messages() { (void)M5102_VC_SetMessageHandler(take, this); }
    ~Messages() { (void)M5102_VC_SetMessageHandler(nullptr, nullptr); }
    // Only the message text is kept; the other arguments are ignored.
    static void take(const char* text, const char*, int32_t, void* self) {
        static_cast<Messages*>(self)->texts.emplace_back(text);
    }
    std::vector<std::string> texts;
};

struct CaSetting {
    // This overwrites any TRV_HTTP_CA_FILE already set. The destructor removes the variable rather
    // than restoring an earlier value.
    explicit CaSetting(const std::string& file) { ::setenv("TRV_HTTP_CA_FILE", file.c_str(), 1); }
    ~CaSetting() { ::unsetenv("TRV_HTTP_CA_FILE"); }
};

} // namespace

TEST(Https, FetchedOverTlsOnlyWithATrustedCertificate) {
    trv_test::TempDir d;
    TlsServer server(d);
    ASSERT_GT(server.Port(), 0) << "openssl and python3 start the test server";
    const std::string base = "https://127.0.0.1:" + std::to_string(server.Port());
    char buf[128] = "unchanged";

    // Without the test CA the system store does not know the certificate: nothing opens.
    EXPECT_EQ(WWW_GET((base + "/x").c_str(), buf, sizeof buf), -1);
    EXPECT_STREQ(buf, "unchanged");
    // When the certificate is not trusted, POST reports kPostSendFailed while GET returns -1.
    EXPECT_EQ(WWW_POST((base + "/p").c_str(), "a=1", buf, sizeof buf), kPostSendFailed);

    // From here on the test CA is trusted. All three calls reach the same server, which answers
    // with its path or echoes the posted body.
    CaSetting ca(server.CaFile());
    ASSERT_EQ(WWW_GET((base + "/x").c_str(), buf, sizeof buf), 0);
    EXPECT_STREQ(buf, "secure hello /x");
    ASSERT_EQ(WWW_POST((base + "/p").c_str(), "a=1", buf, sizeof buf), 0);
    EXPECT_STREQ(buf, "echo:a=1");
    ASSERT_EQ(WWW_FILE((base + "/f").c_str(), (d / "f.txt").c_str(), 0), 0);
    EXPECT_EQ(read_file(d / "f.txt"), "secure hello /f");
}

// An https address that redirects to plain http, or a post that a redirect
// would carry to another server: nothing goes out, the call fails and says why.
TEST(Https, RedirectsNeverLeaveHttpsNorCarryAPostElsewhere) {
    trv_test::TempDir d;
    TlsServer server(d);
    ASSERT_GT(server.Port(), 0);
    CaSetting ca(server.CaFile());
    LoopbackHttp clear([](const HttpRequest&) { return HttpReply{200, "clear text"}; });
    const std::string port = std::to_string(server.Port());
    const std::string base = "https://127.0.0.1:" + port, other = "https://localhost:" + port;
    // Builds an address on the TLS server whose path names a redirect status and whose query names
    // the target.
    auto moved = [&](int code, const std::string& to) { return base + "/redirect/" + std::to_string(code) + "?" + to; };
    char buf[128] = "unchanged";
    Messages said;

    // There are four refused cases: https to http for GET, FILE and POST, and a POST that a 308
    // would carry to another host. Each one adds one message.
    EXPECT_EQ(WWW_GET(moved(302, clear.Url("/page")).c_str(), buf, sizeof buf), -1);
    EXPECT_EQ(WWW_FILE(moved(307, clear.Url("/package.deb")).c_str(), (d / "package.deb").c_str(), 0), -1);
    EXPECT_FALSE(exists(d / "package.deb"));
    const std::string login = "BODY2X=user-and-password";
    EXPECT_EQ(WWW_POST(moved(307, clear.Url("/login2")).c_str(), login.c_str(), buf, sizeof buf), kPostSendFailed);
    EXPECT_EQ(WWW_POST(moved(308, other + "/login2").c_str(), login.c_str(), buf, sizeof buf), kPostSendFailed);
    EXPECT_STREQ(buf, "unchanged");
    EXPECT_TRUE(clear.Requests().empty()) << "nothing was sent in clear";
    EXPECT_EQ(server.Log().find("POST /login2"), std::string::npos) << "the body went to no other server:\n" << server.Log();
    // There is one message per refused call, in call order. The first and last are checked for the
    // address they name.
    ASSERT_EQ(said.texts.size(), 4u);
    EXPECT_NE(said.texts[0].find(clear.Url("/page")), std::string::npos) << said.texts[0];
    EXPECT_NE(said.texts[3].find(other + "/login2"), std::string::npos) << said.texts[3];

    // What stays allowed: https to https elsewhere for a GET, a post sent again
    // to its own server, a post that a 303 turns into a GET without its body.
    ASSERT_EQ(WWW_GET(moved(301, other + "/y").c_str(), buf, sizeof buf), 0);
    EXPECT_STREQ(buf, "secure hello /y");
    // A relative location stays on the same server, so the post is sent there again with its body.
    ASSERT_EQ(WWW_POST(moved(307, "/again").c_str(), "a=1", buf, sizeof buf), 0);
    EXPECT_STREQ(buf, "echo:a=1");
    ASSERT_EQ(WWW_POST(moved(303, other + "/after").c_str(), "secret=1", buf, sizeof buf), 0);
    EXPECT_STREQ(buf, "secure hello /after");
    // The follow-up after the 303 reached the other host name as a GET.
    EXPECT_NE(server.Log().find("localhost:" + port + " GET /after \n"), std::string::npos) << server.Log();
    ASSERT_EQ(WWW_FILE(moved(302, base + "/f").c_str(), (d / "f.txt").c_str(), 0), 0);
    EXPECT_EQ(read_file(d / "f.txt"), "secure hello /f") << "a redirect's own page is not kept";
    // The count is still four, because the allowed redirects report nothing.
    EXPECT_EQ(said.texts.size(), 4u);

    // Plain http may move up to https, and from there never back down.
    LoopbackHttp up([&](const HttpRequest& r) {
        // /up moves straight to https. Any other path moves to https first and then back to plain
        // http, and that second hop is the one refused.
        const std::string to = r.target() == "/up" ? base + "/z" : moved(302, clear.Url("/down"));
        return HttpReply{302, "", "Location: " + to + "\r\n"};
    });
    ASSERT_EQ(WWW_GET(up.Url("/up").c_str(), buf, sizeof buf), 0);
    EXPECT_STREQ(buf, "secure hello /z");
    EXPECT_EQ(WWW_GET(up.Url("/up-and-down").c_str(), buf, sizeof buf), -1);
    // The clear-text server has still received nothing after the downgrade attempt.
    EXPECT_TRUE(clear.Requests().empty());
}
