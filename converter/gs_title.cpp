#include "converter/gs_title.h"

#include "shared/base/clock.h"
#include "shared/base/codepage.h"
#include "shared/base/file_names.h"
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

// Backslash escapes of a PostScript string, on bytes: "\n", "\r", "\t",
// "\b", "\f", "\\", "\(", "\)", one to three octal digits, a backslash before
// a line end (the string goes on on the next line); before any other
// character the backslash is dropped. Escapes must be decoded before the text
// is made a file name: an undecoded "\n" would read as a folder separator.
std::string unescape(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        char c = s[i];
        if (c != '\\' || i + 1 >= s.size()) {
            out += c;
            continue;
        }
        char n = s[++i];
        switch (n) {
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case '\r':
            if (i + 1 < s.size() && s[i + 1] == '\n') ++i;
            break;
        case '\n': break;
        default:
            if (is_octal(n)) {
                int v = n - '0';
                for (int k = 0; k < 2 && i + 1 < s.size() && is_octal(s[i + 1]); ++k) v = v * 8 + (s[++i] - '0');
                out += static_cast<char>(v & 0xFF);
            } else {
                out += n;
            }
        }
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
    // Escapes may have produced any byte: a NUL would cut the path short, and
    // a line end or tab between words is a space.
    std::string clean;
    for (char c : t) {
        if (c == '\0') continue;
        clean += static_cast<unsigned char>(c) < 0x20 ? ' ' : c;
    }
    return GsTitle_Text(trim_blanks(clean));
}

bool GsTitle_Placeholder(std::string_view cupsTitle) {
    std::string t = trim_blanks(cupsTitle);
    return t.empty() || t == "Untitled" || t == "(stdin)";
}

std::string GsTitle_Pick(std::string_view block, std::string_view cupsTitle) {
    if (!GsTitle_Placeholder(cupsTitle)) {
        std::string t;
        for (char c : cupsTitle) t += static_cast<unsigned char>(c) < 0x20 ? ' ' : c;
        return GsTitle_Text(trim_blanks(t));
    }
    return GsTitle_Decode(GsTitle_Raw(block));
}

std::string GsTitle_Name(std::string_view block, int fileDate, std::string_view cupsTitle) {
    std::string title = GsTitle_Pick(block, cupsTitle);
    std::string name = FileName_Clean_Last(title, 2);
    // "." and ".." are folders, and any other name of dots alone a hidden file
    // nobody finds: such a title names nothing.
    if (name.find_first_not_of('.') == std::string::npos) name.clear();
    if (fileDate == 1) {
        std::tm t = Clock_Now();
        char buf[48];
        std::snprintf(buf, sizeof buf, "%04d_%02d_%02d-", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday);
        name = buf + name;
    }
    if (name.empty() || name.find_first_not_of('.') == std::string::npos) name = Program_Name();
    return cut_bytes(U8_Left(name, kTitleMaxChars), kTitleMaxBytes);
}

std::string GsTitle_Pdfmark(std::string_view title) {
    // A PDF text string in UTF-16BE with its byte-order mark, written in hex:
    // any title, Japanese or holding parentheses, arrives as it is, and no
    // byte of it can end the string or reach the interpreter as code.
    static const char* kHex = "0123456789ABCDEF";
    std::string hex = "FEFF";
    auto unit = [&](unsigned u) {
        for (int shift = 12; shift >= 0; shift -= 4) hex += kHex[(u >> shift) & 15];
    };
    std::size_t i = 0;
    while (i < title.size()) {
        unsigned char c = static_cast<unsigned char>(title[i]);
        unsigned cp = 0xFFFD;
        int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (len == 0 || i + static_cast<std::size_t>(len) > title.size()) {
            ++i;
        } else {
            cp = len == 1 ? c : c & (0x7F >> len);
            for (int k = 1; k < len; ++k) cp = cp << 6 | (static_cast<unsigned char>(title[i + k]) & 0x3F);
            i += static_cast<std::size_t>(len);
        }
        if (cp < 0x20) cp = ' ';
        if (cp >= 0x10000 && cp <= 0x10FFFF) {
            cp -= 0x10000;
            unit(0xD800 + (cp >> 10));
            unit(0xDC00 + (cp & 0x3FF));
        } else {
            unit(cp > 0x10FFFF ? 0xFFFD : cp);
        }
    }
    return "[ /Title <" + hex + "> /DOCINFO pdfmark";
}

}  // namespace trv
