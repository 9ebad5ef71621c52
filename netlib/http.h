#pragma once
// Blocking HTTP requests over libcurl, in the forms the library exports.
#include <cstddef>
#include <cstdint>
#include <string>

namespace trv {

// Fixed texts of the requests.
inline constexpr const char* kHttpUserAgent = "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 4.0)";
inline constexpr const char* kGetHeaderBlock =
    "Accept:*/*\nAccept-Language: ja\nContent-Type: application/x-www-form-urlencoded\nConnection: Keep-Alive\n\n";
inline constexpr const char* kPostAccept = "Accept: */*\n";
inline constexpr const char* kPostLanguage = "Accept-Language: ja\n";
inline constexpr const char* kPostFormType = "Content-Type: application/x-www-form-urlencoded\n";
inline constexpr const char* kPostMultiType =
    "Content-Type: multipart/form-data; boundary=---------------------------7d3b2311d05aa\n";
inline constexpr const char* kPostConnection = "Connection: Keep-Alive\n";
// Installation setting: a CA file for HTTPS servers (empty: the system store).
inline constexpr const char* kSetHttpCaFile = "HTTP_CA_FILE";

// Result codes of the posts.
enum PostResult : int {
    kPostOk = 0,
    kPostNoClient = -1,
    kPostNoConnection = -2,
    kPostNoRequest = -3,
    kPostSendFailed = -4,
};

// GET `url` keeping at most `max_bytes` of the answer. false when it could not be opened.
[[nodiscard]] bool Http_Get(const std::string& url, std::size_t max_bytes, std::string& answer);

// GET `url` into the file `path`. -1 when it could not be opened, else 0 (the
// file exists only when the whole answer of at least min_len bytes arrived).
[[nodiscard]] int Http_GetFile(const std::string& url, const std::string& path, long long min_len);

// POST `body` with the content type header `content_type`; at most `max_bytes`
// of the answer are kept. Returns a PostResult.
[[nodiscard]] int Http_Post(const std::string& url, const std::string& body, const char* content_type,
                            std::size_t max_bytes, std::string& answer);

// The request target a post uses for `url`: the path with its escapes decoded,
// then the URL's text from its first "?". Bytes that cannot stand in a request
// line are escaped again. false when the URL cannot be taken apart.
struct PostTarget {
    std::string scheme, host, port, target;
};
[[nodiscard]] bool Http_PostTarget(const std::string& url, PostTarget& out);

} // namespace trv
