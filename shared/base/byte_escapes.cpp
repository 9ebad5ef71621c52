/*
 * Turns escaped CP932 byte texts back into UTF-8. One decoder reads hex pairs and the other reads
 * backslash escapes. Both work on raw CP932 bytes and convert the result to UTF-8 once, at the
 * end.
 */
#include "shared/base/byte_escapes.h"

#include "shared/base/codepage.h"

#include <cctype>

namespace trv {

std::string Hex_Decode(const std::string& text) {
    // An odd length, a lower-case digit or a control byte returns the input as it is, so text that
    // merely looks like hex passes through: "414" and "4a" both stay unchanged.
    if (text.size() % 2 != 0) return text;
    std::string bytes;
    auto hex = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    for (std::size_t i = 0; i < text.size(); i += 2) {
        int h = hex(text[i]), l = hex(text[i + 1]);
        if (h < 0 || l < 0) return text;
        int v = h * 16 + l;
        if (v < 0x20) return text;
        bytes += static_cast<char>(v);
    }
    return Ansi_ToUtf8(bytes);
}

std::string StrConv_FromOct(const std::string& text) {
    const std::string b = Ansi_FromUtf8(text);
    std::string out;
    out.reserve(b.size());
    for (std::size_t i = 0; i < b.size(); ++i) {
        if (b[i] != '\\' || i + 1 >= b.size()) {
            out += b[i];
            continue;
        }
        char n = b[i + 1];
        if (n == '\\' || n == '(' || n == ')') {
            out += n;
            ++i;
            continue;
        }
        if (i + 3 < b.size() && std::isdigit(static_cast<unsigned char>(b[i + 1])) &&
            std::isdigit(static_cast<unsigned char>(b[i + 2])) && std::isdigit(static_cast<unsigned char>(b[i + 3]))) {
            // Octal value of the leading octal digits; 8 and 9 end it.
            int v = 0;
            // For "\101", v is 65, which is "A". For "\181" the loop stops at "8" and v is 1,
            // below 16, so the backslash is kept as a plain byte and the digits follow it
            // literally.
            for (int k = 1; k <= 3 && b[i + k] <= '7'; ++k) v = v * 8 + (b[i + k] - '0');
            if (v >= 16 && v <= 255) {
                out += static_cast<char>(v);
                i += 3;
                continue;
            }
        }
        out += b[i];
    }
    return Ansi_ToUtf8(out);
}

} // namespace trv
