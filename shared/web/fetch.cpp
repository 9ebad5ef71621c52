/*
 * Wraps the network library's WWW_GET, WWW_POST_MULTI and WWW_FILE entry points, each looked up by
 * name in kLibNet at call time, so a library that cannot be loaded makes each call return its
 * empty or -1 result instead of failing. Fetched pages land in zero-filled buffers, are cut at the
 * first NUL and converted from the ANSI code page to UTF-8 before the case-blind body search.
 * Posting builds the multipart body first with Multipart_Form_Body, so a form can be assembled and
 * checked without the network.
 */
#include "shared/web/fetch.h"

#include "shared/base/codepage.h"
#include "shared/base/text_search.h"
#include "shared/files/fileops.h"
#include "shared/runtime/error_report.h"
#include "shared/runtime/libload.h"

#include <algorithm>
#include <cstring>

namespace trv {

namespace {

// Text between `open` and the next `close` after it, markers found without regard to case.
bool between(const std::string& text, const std::string& open, const std::string& close, std::string& out) {
    // Markers are searched in an upper-cased copy, so callers pass them in capitals; the positions
    // found there cut the original text, which keeps its case.
    const std::string u = Str_UCase(text);
    const std::size_t a = u.find(open);
    if (a == std::string::npos) return false;
    const std::size_t b = u.find(close, a + open.size());
    // An open marker without a close one still returns true with an empty result, so Html_Body
    // then gives "" rather than trying "<!BODY>".
    out = b == std::string::npos ? std::string() : text.substr(a + open.size(), b - a - open.size());
    return true;
}

std::string from_buffer(const std::vector<char>& buf) {
    // strnlen stops at the first NUL, or at the buffer's end when the library filled it
    // completely, so the string never runs past the vector.
    return Ansi_ToUtf8(std::string(buf.data(), strnlen(buf.data(), buf.size())));
}

} // namespace

bool Web_Address_Ok(const std::string& address) {
    const std::string u = Str_UCase(address.substr(0, 6));
    return u.rfind("HTTP:", 0) == 0 || u.rfind("HTTPS:", 0) == 0 || u.rfind("FTP:/", 0) == 0;
}

std::string WWW_Get_Body(const std::string& address) {
    if (!Web_Address_Ok(address)) return {};
    auto get = Lib_Func<int32_t(const char*, char*, int32_t)>(kLibNet, "WWW_GET");
    if (!get) return {};
    std::vector<char> page(kPageBuffer, '\0');
    // A nonzero result from the library means failure, and whatever the buffer holds is dropped.
    if (get(address.c_str(), page.data(), kPageBuffer) != 0) return {};
    std::string body;
    return between(from_buffer(page), "<BODY>", "</BODY>", body) ? body : std::string();
}

std::string Html_Body(const std::string& text) {
    std::string body;
    if (between(text, "<BODY>", "</BODY>", body)) return body;
    if (between(text, "<!BODY>", "</BODY>", body)) return body;
    if (text.find("404 Not Found") != std::string::npos) return {};
    return text;
}

bool Multipart_Form_Body(const std::string& file, const std::vector<std::string>& names,
                         const std::vector<std::string>& values, int count, std::string& body) {
    const std::string crlf = "\r\n", line = kMultipartBoundaryLine;
    std::string text;
    // Parts are limited by the smallest of count and both vectors: count 5 with three names and
    // two values gives two parts, and a count of zero or less gives none.
    const int fields = std::min<int>(count, static_cast<int>(std::min(names.size(), values.size())));
    for (int i = 0; i < fields; ++i)
        text += line + crlf + "Content-Disposition: form-data; name=\"" + names[static_cast<std::size_t>(i)] + "\"" +
                crlf + crlf + values[static_cast<std::size_t>(i)] + crlf;
    std::string content;
    // A file that does not exist is not an error: the body then holds only the field parts and the
    // closing boundary.
    const bool with_file = File_Exist(file) == 1;
    if (with_file) {
        if (!File_Read_Bytes(file, content)) {
            VB_Err(75, "Path/File access error", "C_WWW_POST_MULTI_vb", 0);
            return false;
        }
        // The header name stands twice in the part's type line, as servers of this form expect.
        text += line + crlf + "Content-Disposition: form-data; name=\"file\"; filename=\"" + file + "\"" + crlf +
                "Content-Type: Content-Type: text/html" + crlf + crlf;
    }
    // Only the header text is converted to the ANSI code page; the file's bytes are appended
    // exactly as read.
    body = Ansi_FromUtf8(text) + content + crlf + line + "--";
    return true;
}

std::string C_WWW_POST_MULTI_vb(const std::string& address, const std::string& file,
                                const std::vector<std::string>& names, const std::vector<std::string>& values,
                                int count) {
    std::string body;
    if (!Multipart_Form_Body(file, names, values, count, body)) return {};
    auto post = Lib_Func<int32_t(const char*, const unsigned char*, int32_t, char*, int32_t)>(kLibNet,
                                                                                             "WWW_POST_MULTI");
    if (!post) return {};
    // The library's nonzero result becomes the logged error number; on success the answer is cut
    // at its first NUL.
    std::vector<char> answer(256, '\0');
    const int32_t r = post(address.c_str(), reinterpret_cast<const unsigned char*>(body.data()),
                           static_cast<int32_t>(body.size()), answer.data(), 256);
    if (r != 0) {
        VB_Err(r, "WWW_POST_MULTI failed", "C_WWW_POST_MULTI_vb", 0);
        return {};
    }
    return from_buffer(answer);
}

int Http_Download(const std::string& file, const std::string& address) {
    // An empty address returns -1 before the library is looked up, the same value as a library
    // that cannot be loaded.
    if (address.empty()) return -1;
    auto fetch = Lib_Func<int32_t(const char*, const char*, int32_t)>(kLibNet, "WWW_FILE");
    if (!fetch) return -1;
    return fetch(address.c_str(), file.c_str(), 0);
}

} // namespace trv
