#include "http.h"

#include "message.h"
#include "shared/platform/fd_io.h"
#include "shared/platform/install_file.h"

#include <curl/curl.h>
#include <functional>
#include <memory>
#include <string_view>
#include <strings.h>

namespace trv {

namespace {

struct CurlDeleter {
    void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
struct SlistDeleter {
    void operator()(curl_slist* s) const { curl_slist_free_all(s); }
};
using CurlPtr = std::unique_ptr<CURL, CurlDeleter>;
using SlistPtr = std::unique_ptr<curl_slist, SlistDeleter>;

void global_init() {
    static const bool done = [] { return curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; }();
    (void)done;
}

// The header texts end with a line feed; libcurl takes each line without it.
bool add_header_lines(SlistPtr& list, std::string_view block) {
    while (!block.empty()) {
        std::size_t end = block.find('\n');
        std::string_view line = block.substr(0, end);
        block = end == std::string_view::npos ? std::string_view() : block.substr(end + 1);
        if (line.empty()) continue;
        curl_slist* next = curl_slist_append(list.get(), std::string(line).c_str());
        if (!next) return false;
        (void)list.release();
        list.reset(next);
    }
    return true;
}

// Settings every request shares: user agent, 1024-byte reads, HTTP/1.1,
// certificate checks as configured. Redirects are not left to libcurl:
// perform() judges each one before anything is sent to it.
bool common_options(CURL* c, const char* protocols) {
    bool ok = curl_easy_setopt(c, CURLOPT_USERAGENT, kHttpUserAgent) == CURLE_OK &&
              curl_easy_setopt(c, CURLOPT_BUFFERSIZE, 1024L) == CURLE_OK &&
              curl_easy_setopt(c, CURLOPT_HTTP_VERSION, CURL_HTTP_VERSION_1_1) == CURLE_OK &&
              curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, protocols) == CURLE_OK &&
              curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L) == CURLE_OK &&
              curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L) == CURLE_OK &&
              // A stalled server ends the call after a minute instead of holding the caller for good.
              curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, 60L) == CURLE_OK &&
              curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L) == CURLE_OK &&
              curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, 60L) == CURLE_OK;
    const std::string ca = install_file::Lookup(kSetHttpCaFile, "");
    if (ok && !ca.empty()) ok = curl_easy_setopt(c, CURLOPT_CAINFO, ca.c_str()) == CURLE_OK;
    return ok;
}

// Collects the answer up to a limit; reading stops once the limit is reached.
struct Collector {
    std::string* out;
    std::size_t max;
};

size_t collect(char* data, size_t, size_t n, void* user) {
    auto* c = static_cast<Collector*>(user);
    std::size_t room = c->max - c->out->size();
    if (n >= room) {
        c->out->append(data, room);
        return 0; // ends the transfer: nothing more is needed
    }
    c->out->append(data, n);
    return n;
}

// True when a server answered: a status line arrived (or the transfer completed).
bool answered(CURL* c, CURLcode rc) {
    if (rc == CURLE_OK) return true;
    long code = 0;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &code);
    return code > 0;
}

CurlPtr new_handle() {
    global_init();
    return CurlPtr(curl_easy_init());
}

std::string lower(std::string s) {
    for (char& ch : s)
        if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
    return s;
}

// Scheme, host and port (the scheme's default when none is written) of a URL.
struct Origin {
    std::string scheme, host, port;
};

// One part of a parsed URL, as libcurl gives it.
bool url_part(CURLU* u, CURLUPart what, unsigned flags, std::string& into) {
    char* s = nullptr;
    if (curl_url_get(u, what, &s, flags) != CURLUE_OK) return false;
    into = s;
    curl_free(s);
    return true;
}

bool origin_of(const std::string& url, Origin& o) {
    std::unique_ptr<CURLU, void (*)(CURLU*)> u(curl_url(), curl_url_cleanup);
    if (!u || curl_url_set(u.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK) return false;
    const bool ok = url_part(u.get(), CURLUPART_SCHEME, 0, o.scheme) &&
                    url_part(u.get(), CURLUPART_HOST, 0, o.host) &&
                    url_part(u.get(), CURLUPART_PORT, CURLU_DEFAULT_PORT, o.port);
    // Compared as the same server whatever case the URL was written in.
    o.scheme = lower(o.scheme);
    o.host = lower(o.host);
    o.port = lower(o.port);
    return ok;
}

// Whether a request body may follow a redirect from `a` to `b`: the same
// server, or the same host moving from plain http to https on the default ports.
bool same_server(const Origin& a, const Origin& b) {
    if (a.host != b.host) return false;
    if (a.scheme == b.scheme) return a.port == b.port;
    return a.scheme == "http" && b.scheme == "https" && a.port == "80" && b.port == "443";
}

bool is_redirect(long code) { return code == 301 || code == 302 || code == 303 || code == 307 || code == 308; }

constexpr int kMaxRedirects = 10;

enum class Outcome {
    Answered,   // a server answered (an error page counts)
    NotOpened,  // nothing answered
    Refused,    // a redirect or the connection would have left the rules below; told to the user
};

Outcome refuse(const std::string& why, const std::string& where) {
    Message_Show(why + "\n" + where, "HTTP", MessageKind::Warning);
    return Outcome::Refused;
}

// Performs the request set up on `c` for `url`, following redirects one by
// one so that each is judged before anything goes to it: once a request has
// gone over https nothing follows over plain http (loopback included); a
// body is sent again (307, 308) only to the same server, and 301, 302 and 303
// go on as a GET without it, as browsers do. `restart` drops what a
// redirect's own answer left in the sink. After every transfer the scheme
// libcurl really used is checked against the one asked for.
// `last` receives the final transfer's result.
Outcome perform(CURL* c, std::string url, bool post, const std::function<void()>& restart, CURLcode* last = nullptr) {
    Origin here;
    if (!origin_of(url, here)) here.scheme = lower(url.substr(0, url.find(':')));
    bool secure = here.scheme == "https";
    for (int hop = 0;; ++hop) {
        if (curl_easy_setopt(c, CURLOPT_URL, url.c_str()) != CURLE_OK) return Outcome::NotOpened;
        const CURLcode rc = curl_easy_perform(c);
        if (last) *last = rc;
        char* used = nullptr;
        curl_easy_getinfo(c, CURLINFO_SCHEME, &used);
        if (used && strcasecmp(used, here.scheme.c_str()) != 0)
            return refuse("要求と違う方式で転送されたため、取得しません", url);
        long code = 0;
        curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &code);
        char* next = nullptr;
        curl_easy_getinfo(c, CURLINFO_REDIRECT_URL, &next);
        const bool finished = rc == CURLE_OK || rc == CURLE_WRITE_ERROR;
        if (!finished || !is_redirect(code) || !next) return answered(c, rc) ? Outcome::Answered : Outcome::NotOpened;
        const std::string to = next;
        Origin there;
        if (hop == kMaxRedirects || !origin_of(to, there)) return Outcome::NotOpened;
        if (there.scheme != "http" && there.scheme != "https")
            return refuse("http と https 以外の転送先には移りません", to);
        if (secure && there.scheme != "https") return refuse("暗号化されていない転送先には移りません", to);
        if (post && (code == 307 || code == 308) && !same_server(here, there))
            return refuse("送信内容を別のサーバへ送り直しません", to);
        if (post && code != 307 && code != 308) {
            if (curl_easy_setopt(c, CURLOPT_HTTPGET, 1L) != CURLE_OK) return Outcome::NotOpened;
            post = false;
        }
        restart();
        url = to;
        here = there;
        secure = secure || there.scheme == "https";
    }
}

} // namespace

bool Http_Get(const std::string& url, std::size_t max_bytes, std::string& answer) {
    CurlPtr c = new_handle();
    SlistPtr headers;
    if (!c || !add_header_lines(headers, kGetHeaderBlock) || !common_options(c.get(), "http,https,ftp"))
        return false;
    std::string got;
    Collector col{&got, max_bytes};
    curl_easy_setopt(c.get(), CURLOPT_HTTPHEADER, headers.get());
    curl_easy_setopt(c.get(), CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(c.get(), CURLOPT_WRITEDATA, &col);
    const Outcome o = perform(c.get(), url, false, [&] { got.clear(); });
    if (o != Outcome::Answered) return false;
    answer = std::move(got);
    return true;
}

namespace {

struct FileSink {
    int fd = -1;
    long long count = 0;
    bool write_failed = false;
};

size_t to_file(char* data, size_t, size_t n, void* user) {
    auto* s = static_cast<FileSink*>(user);
    if (Fd_Write_All(s->fd, data, n) != 0) {
        s->write_failed = true;
        return 0;
    }
    s->count += static_cast<long long>(n);
    return n;
}

} // namespace

int Http_GetFile(const std::string& url, const std::string& path, long long min_len) {
    CurlPtr c = new_handle();
    SlistPtr headers;
    if (!c || !add_header_lines(headers, kGetHeaderBlock) || !common_options(c.get(), "http,https,ftp"))
        return -1;
    // The answer goes to a temporary file beside the target and replaces it
    // only when it is complete, so no half download is ever left under the
    // name. Leaving early drops the temporary and keeps the old file.
    AtomicFile file;
    if (file.Open(path) != 0) return -1;
    FileSink sink;
    sink.fd = file.fd();
    curl_easy_setopt(c.get(), CURLOPT_HTTPHEADER, headers.get());
    curl_easy_setopt(c.get(), CURLOPT_WRITEFUNCTION, to_file);
    curl_easy_setopt(c.get(), CURLOPT_WRITEDATA, &sink);
    CURLcode rc = CURLE_OK;
    const Outcome o = perform(
        c.get(), url, false,
        [&] {
            // A redirect's own page is not part of the file.
            sink.write_failed = ::ftruncate(sink.fd, 0) != 0 || ::lseek(sink.fd, 0, SEEK_SET) != 0;
            sink.count = 0;
        },
        &rc);
    if (o != Outcome::Answered) return -1;
    long code = 0;
    curl_easy_getinfo(c.get(), CURLINFO_RESPONSE_CODE, &code);
    char* scheme = nullptr;
    curl_easy_getinfo(c.get(), CURLINFO_SCHEME, &scheme);
    const bool http = scheme && (strcasecmp(scheme, "http") == 0 || strcasecmp(scheme, "https") == 0);
    // An error page is not the file asked for.
    if (http && code >= 400) return -1;
    const bool complete = rc == CURLE_OK && !sink.write_failed;
    // The file may replace the user's only copy of the old one: it is on disk before it takes the name.
    if (complete && sink.count >= min_len && file.Commit() == 0) return 0;
    // Too short or broken off: the old file was to be replaced, and nothing takes its place.
    file.Abort();
    ::unlink(path.c_str());
    return 0;
}

namespace {

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Every "%XX" becomes its byte, whatever the byte is; other text stays.
std::string percent_decode(const std::string& s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        int hi, lo;
        if (s[i] == '%' && i + 2 < s.size() && (hi = hex_value(s[i + 1])) >= 0 && (lo = hex_value(s[i + 2])) >= 0) {
            out += static_cast<char>(hi * 16 + lo);
            i += 2;
        } else {
            out += s[i];
        }
    }
    return out;
}

} // namespace

bool Http_PostTarget(const std::string& url, PostTarget& out) {
    CURLU* u = curl_url();
    if (!u) return false;
    std::unique_ptr<CURLU, void (*)(CURLU*)> guard(u, curl_url_cleanup);
    if (curl_url_set(u, CURLUPART_URL, url.c_str(), 0) != CURLUE_OK) return false;
    std::string path;
    if (!url_part(u, CURLUPART_SCHEME, 0, out.scheme) || !url_part(u, CURLUPART_HOST, 0, out.host) ||
        !url_part(u, CURLUPART_PORT, CURLU_DEFAULT_PORT, out.port) || !url_part(u, CURLUPART_PATH, 0, path))
        return false;
    if (out.scheme != "http" && out.scheme != "https") return false;
    path = percent_decode(path);
    if (auto q = url.find('?'); q != std::string::npos) path += url.substr(q);
    // A decoded escape may not end the request line, split it or start a fragment.
    static const char hex[] = "0123456789ABCDEF";
    out.target.clear();
    for (unsigned char ch : path) {
        if (ch <= 0x20 || ch >= 0x7F || ch == '#') {
            out.target += '%';
            out.target += hex[ch >> 4];
            out.target += hex[ch & 15];
        } else {
            out.target += static_cast<char>(ch);
        }
    }
    if (out.target.empty() || out.target[0] != '/') out.target.insert(0, "/");
    return true;
}

int Http_Post(const std::string& url, const std::string& body, const char* content_type, std::size_t max_bytes,
              std::string& answer) {
    CurlPtr c = new_handle();
    if (!c) return kPostNoClient;
    PostTarget t;
    if (!Http_PostTarget(url, t)) return kPostNoConnection;
    SlistPtr headers;
    // The four headers, each replacing libcurl's own of the same name; no "Expect".
    if (!add_header_lines(headers, kPostAccept) || !add_header_lines(headers, kPostLanguage) ||
        !add_header_lines(headers, content_type) || !add_header_lines(headers, kPostConnection) ||
        !add_header_lines(headers, "Expect:\n") || !common_options(c.get(), "http,https"))
        return kPostNoRequest;
    const std::string full = t.scheme + "://" + t.host + ":" + t.port + t.target;
    std::string got;
    Collector col{&got, max_bytes};
    if (curl_easy_setopt(c.get(), CURLOPT_PATH_AS_IS, 1L) != CURLE_OK ||
        curl_easy_setopt(c.get(), CURLOPT_HTTPHEADER, headers.get()) != CURLE_OK ||
        curl_easy_setopt(c.get(), CURLOPT_POST, 1L) != CURLE_OK ||
        curl_easy_setopt(c.get(), CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size())) != CURLE_OK ||
        curl_easy_setopt(c.get(), CURLOPT_POSTFIELDS, body.data()) != CURLE_OK)
        return kPostNoRequest;
    curl_easy_setopt(c.get(), CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(c.get(), CURLOPT_WRITEDATA, &col);
    const Outcome o = perform(c.get(), full, true, [&] { got.clear(); });
    if (o != Outcome::Answered) return kPostSendFailed;
    answer = std::move(got);
    return kPostOk;
}

} // namespace trv
