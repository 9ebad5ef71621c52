/*
 * Tests the verified download routines: reading a published digest page, turning a file address
 * into its https address and its digest page address, downloading a file only when a digest is
 * published and the bytes match it, trying support hosts in turn, and refusing unknown
 * certificates and redirects to plain http. SupportServer is an in-process plain-http server whose
 * handler answers digest queries and /exe/ fetches from two maps and records every request, so a
 * test can count fetches. Each test fills the maps before calling, writes into a TempDir, and sets
 * environment variables through ScopedEnv only for its own run.
 */
#include "netlib/loopback_http.h"
#include "shared/runtime/sha256.h"
#include "shared/web/verified_download.h"
#include "test_util.h"
#include "tls_file_server.h"
#include "web_env.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>

using namespace trv;
using trv_test::HttpReply;
using trv_test::HttpRequest;
using trv_test::LoopbackHttp;

namespace {

// kBytes is what every good file serves; kMd5 and kSha are its MD5 and SHA-256 in lowercase hex,
// so a page naming them matches kBytes and not "abd".
constexpr const char* kBytes = "abc";
constexpr const char* kMd5 = "900150983cd24fb0d6963f7d28e17f72";
constexpr const char* kSha = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";

// A support server: files under /exe/ and the digest page of each.
struct SupportServer {
    // Both maps are keyed by the name after /exe/. A name missing from digests makes the digest
    // query answer "NG;", and a name missing from files makes the fetch answer 404.
    std::map<std::string, std::string> files, digests; // by file name
    LoopbackHttp http{[this](const HttpRequest& r) {
        const std::string t = r.target();
        // The digest query built from a file address: the rest of the target after this prefix is
        // the key, e.g. "/cgi-bin/file.cgi/md5?./../exe/good.bin" looks up "good.bin".
        const std::string md5 = "/cgi-bin/file.cgi/md5?./../exe/";
        if (t.rfind(md5, 0) == 0) {
            auto d = digests.find(t.substr(md5.size()));
            // An unknown name still gets status 200 with an NG body, so the client has to read the
            // body, not the status, to learn that no digest exists.
            return d == digests.end() ? HttpReply{200, "<BODY>NG;</BODY>"} : HttpReply{200, "<BODY>" + d->second + "</BODY>"};
        }
        // substr(5) drops "/exe/", so "/exe/a.bin" looks up "a.bin"; an unknown name falls through
        // to the 404.
        if (t.rfind("/exe/", 0) == 0)
            if (auto f = files.find(t.substr(5)); f != files.end()) return HttpReply{200, f->second};
        return HttpReply{404, "404 Not Found"};
    }};
    [[nodiscard]] std::string Host() const { return "127.0.0.1:" + std::to_string(http.Port()); }
    [[nodiscard]] std::string Url(const std::string& name) const { return http.Url("/exe/" + name); }
    // Counts only fetches of the file itself, not of its digest page, so a zero shows the file was
    // never requested even when its digest was.
    [[nodiscard]] int Fetches(const std::string& name) {
        int n = 0;
        for (const auto& r : http.Requests()) n += r.target() == "/exe/" + name;
        return n;
    }
};

} // namespace

// Digest_Parse takes OK= (32 hex) and SHA256= (64 hex), ignoring case and surrounding whitespace,
// and returns the hex in lowercase. A valid SHA-256 wins over the MD5; a malformed value or an NG
// or empty body gives None with empty hex.
TEST(VerifiedDownload, PublishedDigestForms) {
    struct Case {
        const char* body;
        DigestKind kind;
        std::string hex;
    };
    const std::string upper_md5 = "900150983CD24FB0D6963F7D28E17F72";
    // The sixth case has 32 characters but ends in 'z', so it is not hex and gives None rather
    // than a truncated MD5.
    const Case cases[] = {
        {"OK=900150983cd24fb0d6963f7d28e17f72;", DigestKind::Md5, kMd5},
        {"\r\nOK= 900150983CD24FB0D6963F7D28E17F72 ;\r\n", DigestKind::Md5, kMd5},
        {"OK=900150983cd24fb0d6963f7d28e17f72;SHA256=ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad;",
         DigestKind::Sha256, kSha},
        // A damaged SHA-256 falls back to the MD5 the server also gives.
        {"OK=900150983cd24fb0d6963f7d28e17f72;SHA256=ba78;", DigestKind::Md5, kMd5},
        {"OK=;", DigestKind::None, ""},
        {"OK=900150983cd24fb0d6963f7d28e17f7z;", DigestKind::None, ""},
        {"NG;", DigestKind::None, ""},
        {"", DigestKind::None, ""},
    };
    for (const auto& c : cases) {
        const PublishedDigest d = Digest_Parse(c.body);
        EXPECT_EQ(d.kind, c.kind) << c.body;
        EXPECT_EQ(d.hex, c.hex) << c.body;
    }
}

TEST(VerifiedDownload, AddressesGoOverVerifiedHttps) {
    struct Case {
        const char *address, *secure, *digest;
    };
    const Case cases[] = {
        {"http://dl.example.test/exe/GS.EXE", "https://dl.example.test/exe/GS.EXE",
         "http://dl.example.test/cgi-bin/file.cgi/md5?./../exe/GS.EXE"},
        {"HTTPS://dl.example.test:8443/exe/update/a.deb", "HTTPS://dl.example.test:8443/exe/update/a.deb",
         "HTTPS://dl.example.test:8443/cgi-bin/file.cgi/md5?./../exe/update/a.deb"},
        {"http://127.0.0.1:8080/exe/a", "http://127.0.0.1:8080/exe/a",
         "http://127.0.0.1:8080/cgi-bin/file.cgi/md5?./../exe/a"},
        {"http://localhost/exe/a", "http://localhost/exe/a", "http://localhost/cgi-bin/file.cgi/md5?./../exe/a"},
        {"http://[::1]:81/exe/a", "http://[::1]:81/exe/a", "http://[::1]:81/cgi-bin/file.cgi/md5?./../exe/a"},
        // Names that only look like this machine are somebody else's.
        {"http://127.0.0.1.example.test/exe/a", "https://127.0.0.1.example.test/exe/a",
         "http://127.0.0.1.example.test/cgi-bin/file.cgi/md5?./../exe/a"},
        {"http://localhost@evil.test/exe/a", "", ""},
        {"ftp://dl.example.test/exe/a", "", "ftp://dl.example.test/cgi-bin/file.cgi/md5?./../exe/a"},
        {"/home/u/exe/a", "", ""},
        {"https://dl.example.test/files/a", "https://dl.example.test/files/a", ""},
        {"https://dl.example.test/x?/exe/a", "https://dl.example.test/x?/exe/a", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Secure_Address(c.address), c.secure) << c.address;
        EXPECT_EQ(Digest_Address(c.address), c.digest) << c.address;
    }
}

TEST(VerifiedDownload, MatchingFileIsKeptAndAMismatchDeleted) {
    SupportServer s;
    // bad.bin serves "abd", whose MD5 is not kMd5, so it must be rejected.
    s.files = {{"good.bin", kBytes}, {"bad.bin", "abd"}, {"sha.bin", kBytes}, {"nodigest.bin", kBytes}};
    s.digests = {{"good.bin", std::string("OK=") + kMd5 + ";"},
                 {"bad.bin", std::string("OK=") + kMd5 + ";"},
                 {"sha.bin", std::string("OK=00000000000000000000000000000000;SHA256=") + kSha + ";"}};
    trv_test::TempDir d;

    // A match leaves the bytes at the given path and returns a file object that knows the path and
    // which digest kind verified it.
    DownloadResult r = Download_Verified(s.Url("good.bin"), d / "good.bin", 0);
    ASSERT_EQ(r.status, DownloadStatus::Ok);
    ASSERT_TRUE(r.file);
    EXPECT_EQ(r.file->Path(), d / "good.bin");
    EXPECT_EQ(r.file->Digest().kind, DigestKind::Md5);
    EXPECT_EQ(trv_test::Slurp(d / "good.bin"), kBytes);

    r = Download_Verified(s.Url("bad.bin"), d / "bad.bin", 0);
    EXPECT_EQ(r.status, DownloadStatus::Mismatch);
    EXPECT_FALSE(r.file);
    // One fetch only: a mismatch is not retried, and the file is deleted, as the listing at the
    // end checks.
    EXPECT_EQ(s.Fetches("bad.bin"), 1);

    // The SHA-256 decides when offered (its MD5 here is wrong on purpose).
    r = Download_Verified(s.Url("sha.bin"), d / "sha.bin", 0);
    ASSERT_EQ(r.status, DownloadStatus::Ok);
    EXPECT_EQ(r.file->Digest().kind, DigestKind::Sha256);

    // Without a published digest nothing is downloaded at all.
    r = Download_Verified(s.Url("nodigest.bin"), d / "nodigest.bin", 0);
    EXPECT_EQ(r.status, DownloadStatus::NoDigest);
    // Zero fetches shows the digest is looked up before the file is requested.
    EXPECT_EQ(s.Fetches("nodigest.bin"), 0);

    // Too short, or missing on the server: failed, nothing left behind.
    EXPECT_EQ(Download_Verified(s.Url("good.bin"), d / "short.bin", 100).status, DownloadStatus::Failed);
    // A digest without a file: the fetch gets 404 and the result is Failed.
    s.digests["gone.bin"] = std::string("OK=") + kMd5 + ";";
    EXPECT_EQ(Download_Verified(s.Url("gone.bin"), d / "gone.bin", 0).status, DownloadStatus::Failed);

    std::vector<std::string> left;
    // Only good.bin and sha.bin may remain; bad, short and gone left nothing, and nodigest was
    // never written.
    for (const auto& e : std::filesystem::directory_iterator(d.str())) left.push_back(e.path().filename());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"good.bin", "sha.bin"})) << "no mismatching or partial file stays";
}

// A file already at the destination is checked against the published digest first. A match is kept
// without a fetch; a mismatch is fetched and overwritten.
TEST(VerifiedDownload, FileAlreadyThereIsTrustedOnlyWhenItMatches) {
    SupportServer s;
    s.files = {{"a.bin", kBytes}};
    s.digests = {{"a.bin", std::string("OK=") + kMd5 + ";"}};
    trv_test::TempDir d;

    std::ofstream(d / "a.bin") << kBytes;
    DownloadResult r = Download_Verified(s.Url("a.bin"), d / "a.bin", 0);
    EXPECT_EQ(r.status, DownloadStatus::Ok);
    EXPECT_EQ(s.Fetches("a.bin"), 0) << "a matching file is not fetched again";

    // std::ofstream truncates, so a.bin now holds only "planted" and no longer matches kMd5.
    std::ofstream(d / "a.bin") << "planted";
    r = Download_Verified(s.Url("a.bin"), d / "a.bin", 0);
    ASSERT_EQ(r.status, DownloadStatus::Ok);
    EXPECT_EQ(trv_test::Slurp(d / "a.bin"), kBytes) << "a planted file is replaced by the verified one";

    // A file changed after its check no longer counts as verified.
    EXPECT_TRUE(r.file->StillMatches());
    // StillMatches follows the file's content at the time of the call, not at download time.
    std::ofstream(d / "a.bin") << "changed";
    EXPECT_FALSE(r.file->StillMatches());
}

// Support_Download builds the address from TRV_SUPPORT_HOST_1, then _2, and passes each attempt's
// result to the callback. The first host serves tampered bytes and is refused; the second one's
// are kept.
TEST(VerifiedDownload, SupportServersAreTriedInTurn) {
    SupportServer first, second;
    first.files = {{"GS.EXE", "tampered"}};
    first.digests = {{"GS.EXE", std::string("OK=") + kMd5 + ";"}};
    second.files = {{"GS.EXE", kBytes}};
    second.digests = first.digests;
    // root is only handed over as TRV_ROOT; the download goes under d.
    trv_test::TempDir root, d;
    trv_test::ScopedEnv env;
    env.Set("TRV_ROOT", root.str());
    env.Set("TRV_SUPPORT_HOST_1", first.Host());
    env.Set("TRV_SUPPORT_HOST_2", second.Host());

    std::vector<DownloadStatus> seen;
    const DownloadResult r =
        Support_Download("GS.EXE", d / "DOWNLOAD", 0, [&](const DownloadResult& each) { seen.push_back(each.status); });
    EXPECT_EQ(seen, (std::vector<DownloadStatus>{DownloadStatus::Mismatch, DownloadStatus::Ok}));
    ASSERT_EQ(r.status, DownloadStatus::Ok);
    // The file lands at d/DOWNLOAD/GS.EXE, though the test never created the DOWNLOAD folder.
    EXPECT_EQ(trv_test::Slurp(d / "DOWNLOAD/GS.EXE"), kBytes);

    // A name is a file of the exe folder, never a path out of it.
    EXPECT_EQ(Support_Download("../GS.EXE", d / "DOWNLOAD", 0).status, DownloadStatus::Failed);
    // No fetch on either host: a name holding ".." is refused before any request.
    EXPECT_EQ(first.Fetches("../GS.EXE") + second.Fetches("../GS.EXE"), 0);
}

// TlsFileServer serves https with a certificate made for this run. Without TRV_HTTP_CA_FILE the
// digest page cannot be fetched, giving NoDigest. With it, both the page and the file come over
// https, and forged.bin's "abd" fails the published digest.
TEST(VerifiedDownload, OverHttpsOnlyWithATrustedCertificate) {
    trv_test::TempDir d, out;
    trv_test::TlsFileServer server(d);
    // Port 0 means the https test server did not start.
    ASSERT_GT(server.Port(), 0) << "openssl and python3 start the test server";
    server.Publish("app.bin", kBytes, std::string("OK=") + kMd5 + ";SHA256=" + kSha + ";");
    server.Publish("forged.bin", "abd", std::string("OK=") + kMd5 + ";SHA256=" + kSha + ";");

    // Without the test CA the certificate is unknown: no digest, nothing written.
    EXPECT_EQ(Download_Verified(server.Url("app.bin"), out / "app.bin", 0).status, DownloadStatus::NoDigest);
    EXPECT_TRUE(std::filesystem::is_empty(out.str()));

    trv_test::ScopedEnv env;
    env.Set("TRV_HTTP_CA_FILE", server.CaFile());
    const DownloadResult r = Download_Verified(server.Url("app.bin"), out / "app.bin", 0);
    ASSERT_EQ(r.status, DownloadStatus::Ok);
    // The page offers both digests, and the SHA-256 decides.
    EXPECT_EQ(r.file->Digest().kind, DigestKind::Sha256);
    EXPECT_EQ(trv_test::Slurp(out / "app.bin"), kBytes);
    EXPECT_EQ(Download_Verified(server.Url("forged.bin"), out / "forged.bin", 0).status, DownloadStatus::Mismatch);
    EXPECT_FALSE(std::filesystem::exists(out / "forged.bin"));
}

// A download server that redirects to plain http: the digest and the file
// are never fetched in clear, and nothing is kept.
TEST(VerifiedDownload, ARedirectToPlainHttpIsNotFollowed) {
    // app.bin's file and digest page are both moved to the plain server, so the digest is never
    // fetched and the result is NoDigest. For pkg.bin only the file moves: the digest arrives over
    // https but the file redirect is refused, giving Failed.
    trv_test::TempDir d, out;
    trv_test::TlsFileServer server(d);
    ASSERT_GT(server.Port(), 0);
    SupportServer clear;
    clear.files = {{"app.bin", kBytes}, {"pkg.bin", kBytes}};
    clear.digests = {{"app.bin", std::string("SHA256=") + kSha + ";"}, {"pkg.bin", std::string("SHA256=") + kSha + ";"}};
    server.Publish("app.bin", kBytes, std::string("SHA256=") + kSha + ";");
    server.Publish("pkg.bin", kBytes, std::string("SHA256=") + kSha + ";");
    server.Move("app.bin", "http://" + clear.Host(), true);
    server.Move("pkg.bin", "http://" + clear.Host(), false);
    trv_test::ScopedEnv env;
    env.Set("TRV_HTTP_CA_FILE", server.CaFile());

    EXPECT_EQ(Download_Verified(server.Url("app.bin"), out / "app.bin", 0).status, DownloadStatus::NoDigest);
    EXPECT_EQ(Download_Verified(server.Url("pkg.bin"), out / "pkg.bin", 0).status, DownloadStatus::Failed)
        << "the digest came over https, the file would not have";
    // No request at all reached the plain server, so neither redirect was followed even in part.
    EXPECT_TRUE(clear.http.Requests().empty());
    EXPECT_TRUE(std::filesystem::is_empty(out.str()));
}
