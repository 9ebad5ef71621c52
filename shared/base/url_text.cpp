/*
 * Percent-encodes text for web forms and completes web addresses. URL_Encode first converts the
 * UTF-8 input to the ANSI code page with Ansi_FromUtf8, then encodes byte by byte. URL_Fix adds a
 * scheme and an optional tail.
 */
#include "shared/base/url_text.h"

#include "shared/base/codepage.h"
#include "shared/base/text_search.h"

namespace trv {

std::string URL_Encode(const std::string& text) {
    static const char* hexd = "0123456789ABCDEF";
    const std::string b = Ansi_FromUtf8(text);
    std::string out;
    auto pct = [&](unsigned char c) {
        out += '%';
        out += hexd[c >> 4];
        out += hexd[c & 15];
    };
    for (std::size_t i = 0; i < b.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(b[i]);
        // A byte in these lead-byte ranges and the byte after it are both encoded, even when that
        // second byte falls in the plain ASCII range. A lead byte at the very end is encoded
        // alone.
        if ((c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xEF)) {
            pct(c);
            if (i + 1 < b.size()) pct(static_cast<unsigned char>(b[++i]));
        } else if (c == ' ') {
            out += '+';
        } else if ((c >= '@' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '*' ||
                   c == '-' || c == '.' || c == '_') {
            out += static_cast<char>(c);
        } else {
            pct(c);
        }
    }
    return out;
}

std::string URL_Fix(const std::string& address, const std::string& tail) {
    std::string a = address;
    if (Str_LCase(a.substr(0, 4)) != "http") a = "http://" + a;
    return tail.empty() ? a : Str_AddLast(a, tail);
}

} // namespace trv
