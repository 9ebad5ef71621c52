/*
 * Computes MD5 digests through the utility library's MD5 and MD5_STR exports. Each export writes
 * text into a zeroed 256-byte buffer, which cut_null trims down to the digest. Failures are
 * reported through VB_Err with ask 0, so nothing is asked, and they give an empty string.
 */
#include "shared/runtime/digest.h"

#include "shared/base/codepage.h"
#include "shared/runtime/error_report.h"
#include "shared/runtime/libload.h"

#include <cstring>

namespace trv {

namespace {

// The library writes into a 255-character buffer; the text ends at its first NUL.
std::string cut_null(const char* buf, std::size_t size) {
    // strnlen stops at 255 characters even if the library left no NUL.
    std::string s(buf, strnlen(buf, size));
    const auto first = s.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    // Surrounding spaces are trimmed, and a buffer holding only spaces gives "".
    return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

std::string md5_of_bytes(const void* data, std::size_t len, const char* where) {
    auto fn = Lib_Func<int32_t(char*, const unsigned char*, int32_t)>(kLibUtil, "MD5_STR");
    if (!fn) return {};
    // The export takes a signed 32-bit length, so larger inputs are refused as error 6 before the
    // cast.
    if (len > 0x7FFFFFFF) {
        VB_Err(6, "Overflow", where, 0);
        return {};
    }
    char buf[256] = {};
    int32_t r = fn(buf, static_cast<const unsigned char*>(data), static_cast<int32_t>(len));
    if (r != 0) {
        VB_Err(r, "File Read Err", where, 0);
        return {};
    }
    return cut_null(buf, 255);
}

} // namespace

std::string GET_MD5(const std::string& path) {
    auto fn = Lib_Func<int32_t(char*, const char*)>(kLibUtil, "MD5");
    if (!fn) return {};
    char buf[256] = {};
    int32_t r = fn(buf, path.c_str());
    if (r != 0) {
        VB_Err(r, "File Read Err", "GET_MD5", 0);
        return {};
    }
    return cut_null(buf, 255);
}

std::string GET_MD5_STR(const std::string& text) {
    const std::string ansi = Ansi_FromUtf8(text);
    return md5_of_bytes(ansi.data(), ansi.size(), "GET_MD5_STR");
}

std::string GET_MD5_BYTE(const std::vector<std::uint8_t>& bytes) {
    return md5_of_bytes(bytes.data(), bytes.size(), "GET_MD5_BYTE");
}

std::string GET_MD5_BYTE(std::string_view bytes) { return md5_of_bytes(bytes.data(), bytes.size(), "GET_MD5_BYTE"); }

} // namespace trv
