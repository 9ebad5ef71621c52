/*
 * Downloads a file only over an https address or a loopback http one, and keeps it only when it
 * matches the digest the same server publishes for it. Download_Verified derives the digest page's
 * address from the file address, fetches and parses the digest, then fetches into a ".$$part" file
 * beside the target and renames it over the target only after the digest matched. A VerifiedFile
 * carries the path and the digest, so later steps such as package installing can check the file is
 * unchanged. Support_Download runs the same steps against the support servers in preference order.
 */
#include "shared/web/verified_download.h"

#include "shared/files/fileops.h"
#include "shared/runtime/digest.h"
#include "shared/runtime/libload.h"
#include "shared/runtime/sha256.h"
#include "shared/web/fetch.h"
#include "shared/web/sites.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <unistd.h>

namespace trv {

namespace {

std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

bool is_hex(const std::string& s, std::size_t len) {
    // Exact length and hex digits only; Digest_Parse lowers the text before calling it.
    return s.size() == len && std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isxdigit(c) != 0; });
}

// The text between `key` and the next ";" (trimmed of spaces and line ends); "" when `key` is missing.
std::string field(const std::string& body, const std::string& key) {
    const std::size_t a = body.find(key);
    if (a == std::string::npos) return {};
    const std::size_t from = a + key.size();
    const std::size_t b = body.find(';', from);
    // Without a following ';' the value runs to the end of the body.
    std::string v = body.substr(from, b == std::string::npos ? std::string::npos : b - from);
    const char* ws = " \t\r\n";
    const std::size_t f = v.find_first_not_of(ws);
    if (f == std::string::npos) return {};
    return v.substr(f, v.find_last_not_of(ws) - f + 1);
}

// "scheme://host[:port]" split off an address; false when it has no "://".
bool split_origin(const std::string& address, std::string& scheme, std::string& host, std::string& rest) {
    const std::size_t s = address.find("://");
    if (s == std::string::npos) return false;
    scheme = lower(address.substr(0, s));
    const std::size_t h = address.find_first_of("/?#", s + 3);
    const std::string authority = address.substr(s + 3, h == std::string::npos ? std::string::npos : h - s - 3);
    rest = h == std::string::npos ? std::string() : address.substr(h);
    if (authority.find('@') != std::string::npos) return false; // no credentials in a download address
    // A bracketed IPv6 literal keeps its colons; a port after ']' is ignored.
    if (!authority.empty() && authority[0] == '[') {
        const std::size_t e = authority.find(']');
        if (e == std::string::npos) return false;
        host = lower(authority.substr(1, e - 1));
    } else {
        host = lower(authority.substr(0, authority.find(':')));
    }
    return !host.empty();
}

bool loopback(const std::string& host) {
    // Only a numeric 127.x.x.x: "127.example.com" is somebody else's host.
    const bool v4 = host.rfind("127.", 0) == 0 &&
                    std::all_of(host.begin(), host.end(), [](unsigned char c) { return std::isdigit(c) || c == '.'; });
    return v4 || host == "localhost" || host == "::1";
}

std::string digest_of(const std::string& path, DigestKind kind) {
    if (kind == DigestKind::Sha256) return File_Sha256(path);
    if (kind == DigestKind::Md5) return lower(GET_MD5(path));
    return {};
}

bool matches(const std::string& path, const PublishedDigest& d) {
    if (d.kind == DigestKind::None || File_Exist(path) != 1) return false;
    const std::string got = digest_of(path, d.kind);
    // An empty digest, as from a file that could not be read, never matches.
    return !got.empty() && got == d.hex;
}

} // namespace

PublishedDigest Digest_Parse(const std::string& body) {
    // A valid SHA-256 field wins over an MD5 one; a field of the wrong length or with other
    // characters counts as missing, so "OK=abc;" alone gives DigestKind::None.
    const std::string sha = lower(field(body, "SHA256="));
    if (is_hex(sha, 64)) return {DigestKind::Sha256, sha};
    const std::string md5 = lower(field(body, "OK="));
    if (is_hex(md5, 32)) return {DigestKind::Md5, md5};
    return {};
}

std::string Secure_Address(const std::string& address) {
    std::string scheme, host, rest;
    if (!split_origin(address, scheme, host, rest)) return {};
    if (scheme == "https") return address;
    if (scheme != "http") return {};
    if (loopback(host)) return address;
    return "https" + address.substr(address.find("://"));
}

std::string Digest_Address(const std::string& file_address) {
    std::string scheme, host, rest;
    if (!split_origin(file_address, scheme, host, rest)) return {};
    const std::size_t exe = rest.find("/exe/");
    // "/exe/" must lie in the path, not in a query or fragment.
    if (exe == std::string::npos || rest.find_first_of("?#") < exe) return {};
    const std::string origin = file_address.substr(0, file_address.size() - rest.size());
    return origin + rest.substr(0, exe) + "/cgi-bin/file.cgi/md5?./../exe/" + rest.substr(exe + 5);
}

bool VerifiedFile::StillMatches() const { return matches(path_, digest_); }

DownloadResult Download_Verified(const std::string& address, const std::string& target, long long min_len) {
    DownloadResult r;
    r.address = Secure_Address(address);
    // The digest address is derived from the already secured address and secured again; an empty
    // file address gives an empty digest address and so Insecure.
    const std::string digest_page = Secure_Address(Digest_Address(r.address));
    if (r.address.empty() || digest_page.empty()) {
        r.status = DownloadStatus::Insecure;
        return r;
    }
    const PublishedDigest want = Digest_Parse(WWW_Get_Body(digest_page));
    if (want.kind == DigestKind::None) {
        r.status = DownloadStatus::NoDigest;
        return r;
    }
    // Reports Ok with the target's size and a VerifiedFile holding the expected digest, returning
    // a copy of r.
    auto keep = [&] {
        r.status = DownloadStatus::Ok;
        r.size = File_Size(target);
        r.file.emplace(VerifiedFile(target, want));
        return r;
    };
    // A file left by an earlier run is as untrusted as a new one.
    if (File_Exist(target) == 1) {
        if (matches(target, want)) return keep();
        ::unlink(target.c_str());
    }
    auto fetch = Lib_Func<int32_t(const char*, const char*, int32_t)>(kLibNet, "WWW_FILE");
    // Downloading under a separate name means the target name only ever holds a file whose digest
    // matched; a part file left over is removed first.
    const std::string part = target + ".$$part";
    ::unlink(part.c_str());
    // min_len is clamped to the int32 range the library takes, so a negative value becomes 0.
    const int32_t min32 = static_cast<int32_t>(std::clamp<long long>(min_len, 0, INT32_MAX));
    if (!fetch || fetch(r.address.c_str(), part.c_str(), min32) != 0 || File_Exist(part) != 1) {
        ::unlink(part.c_str());
        r.status = DownloadStatus::Failed;
        return r;
    }
    if (!matches(part, want)) {
        ::unlink(part.c_str());
        r.status = DownloadStatus::Mismatch;
        return r;
    }
    // On failure the part file is removed and nothing is left under either name.
    if (::rename(part.c_str(), target.c_str()) != 0) {
        ::unlink(part.c_str());
        r.status = DownloadStatus::Failed;
        return r;
    }
    return keep();
}

DownloadResult Support_Download(const std::string& name, const std::string& folder, long long min_len,
                                const std::function<void(const DownloadResult&)>& each) {
    DownloadResult last;
    last.status = DownloadStatus::Failed;
    // A name is one file of the server's exe folder, never a path.
    if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..") return last;
    std::string dir = folder;
    if (!dir.empty() && dir.back() != '/') dir += '/';
    Dir_Make(dir);
    std::string tried;
    for (int mode : {0, 1}) {
        const std::string server = Support_Base(mode);
        // Both modes can fall back to the same host, which is then tried only once; an
        // unconfigured server is skipped.
        if (server.empty() || server == tried) continue;
        tried = server;
        last = Download_Verified(server + "exe/" + name, dir + name, min_len);
        // The callback sees every attempt's result, failures included, before the next server is
        // tried.
        if (each) each(last);
        if (last.status == DownloadStatus::Ok) break;
    }
    // With no server configured the result stays Failed with no file.
    return last;
}

} // namespace trv
