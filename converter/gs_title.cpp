#include "converter/gs_title.h"

#include "shared/clock.h"
#include "shared/codepage.h"
#include "shared/file_names.h"
#include "shared/platform/paths.h"

#include <cstdio>

namespace trv {

namespace {

constexpr std::size_t kTitleMaxChars = 220;
// A Linux file name holds at most 255 bytes; the base name leaves room for
// the extension, a page number and the temporary suffix of the .PS file.
constexpr std::size_t kTitleMaxBytes = 230;

std::string cut_bytes(std::string s, std::size_t max) {
    if (s.size() <= max) return s;
    std::size_t n = max;
    while (n > 0 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80) --n;
    s.resize(n);
    return s;
}

std::string trim_blanks(std::string_view s) {
    std::size_t a = s.find_first_not_of(" \t");
    if (a == std::string_view::npos) return {};
    std::size_t b = s.find_last_not_of(" \t");
    return std::string(s.substr(a, b - a + 1));
}

bool is_octal(char c) { return c >= '0' && c <= '7'; }

// Backslash escapes of a PostScript string on bytes: "\\", "\(", "\)" and a
// three-digit octal code of 16 to 255 give their byte; anything else stays.
std::string unescape(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        char c = s[i];
        if (c == '\\' && i + 1 < s.size()) {
            char n = s[i + 1];
            if (n == '\\' || n == '(' || n == ')') {
                out += n;
                ++i;
                continue;
            }
            if (i + 3 < s.size() && is_octal(n) && is_octal(s[i + 2]) && is_octal(s[i + 3])) {
                int v = (n - '0') * 64 + (s[i + 2] - '0') * 8 + (s[i + 3] - '0');
                if (v >= 16 && v <= 255) {
                    out += static_cast<char>(v);
                    i += 3;
                    continue;
                }
            }
        }
        out += c;
    }
    return out;
}

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Hexadecimal pairs (digits and upper-case A-F, no pair below 0x20) to bytes;
// anything else stays as it is.
std::string hex_bytes(const std::string& s) {
    if (s.empty() || s.size() % 2 != 0) return s;
    std::string out;
    for (std::size_t i = 0; i < s.size(); i += 2) {
        int hi = hex_value(s[i]), lo = hex_value(s[i + 1]);
        if (hi < 2 || lo < 0) return s;
        out += static_cast<char>(hi * 16 + lo);
    }
    return out;
}

bool has_high_byte(std::string_view s) {
    for (unsigned char c : s)
        if (c >= 0x80) return true;
    return false;
}

} // namespace

std::string GsTitle_Raw(std::string_view block) {
    static constexpr std::string_view kTag = "%%Title:";
    std::size_t at = block.find(kTag);
    if (at == std::string_view::npos) return {};
    std::string_view rest = block.substr(at + kTag.size());
    std::size_t lf = rest.find('\n');
    return trim_blanks(rest.substr(0, lf));
}

std::string GsTitle_Text(std::string_view bytes) {
    if (has_high_byte(bytes) && U8_Valid(bytes)) return std::string(bytes);
    return Ansi_ToUtf8(bytes);
}

std::string GsTitle_Decode(std::string_view raw) {
    std::string t;
    for (char c : raw)
        if (c != '\r' && c != '\n' && c != '\0') t += c;
    t = trim_blanks(t);
    if (t.size() >= 2 && t.front() == '<' && t.back() == '>') {
        t = t.substr(1, t.size() - 2);
        if (t.find('\\') != std::string::npos) t = unescape(t);
        t = hex_bytes(t);
    } else if (t.size() >= 2 && t.front() == '(' && t.back() == ')') {
        t = unescape(std::string_view(t).substr(1, t.size() - 2));
    }
    // Escapes may have produced any byte: a NUL would cut the path short.
    std::string clean;
    for (char c : t)
        if (c != '\0' && c != '\r' && c != '\n') clean += c;
    return GsTitle_Text(clean);
}

std::string GsTitle_Name(std::string_view block, int fileDate) {
    std::string title = GsTitle_Decode(GsTitle_Raw(block));
    std::string name = FileName_Clean_Last(title, 2);
    if (fileDate == 1) {
        std::tm t = Clock_Now();
        char buf[48];
        std::snprintf(buf, sizeof buf, "%04d_%02d_%02d-", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday);
        name = buf + name;
    }
    if (name.empty()) name = Program_Name();
    return cut_bytes(U8_Left(name, kTitleMaxChars), kTitleMaxBytes);
}

}  // namespace trv
