// MIME header words, quoted-printable and the charset named in a text.
#include "shared/base/base64.h"
#include "shared/base/codepage.h"
#include "shared/jcode/internal.h"
#include "shared/jcode/jcode.h"
#include "shared/runtime/error_report.h"

#include <algorithm>

namespace trv {

namespace jcode {

namespace {
// Folds ASCII only: bytes outside A..Z, including those above 0x7F, compare exactly.
inline char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
inline int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}
} // namespace

std::size_t IFind(std::string_view hay, std::string_view needle, std::size_t from) {
    // An empty needle matches at from when from lies within hay.
    if (needle.empty()) return from <= hay.size() ? from : std::string_view::npos;
    if (hay.size() < needle.size()) return std::string_view::npos;
    // A plain scan; i stops where the needle would run past the end.
    for (std::size_t i = from; i + needle.size() <= hay.size(); ++i) {
        std::size_t k = 0;
        while (k < needle.size() && lower(hay[i + k]) == lower(needle[k])) ++k;
        if (k == needle.size()) return i;
    }
    return std::string_view::npos;
}

std::string Between(const std::string& text, std::string_view open, std::string_view close) {
    std::size_t p = IFind(text, open);
    if (p == std::string::npos) return {};
    p += open.size();
    // close is searched only after open, so Between("<title>Hi</TITLE>", "<TITLE>", "</TITLE>")
    // gives "Hi".
    std::size_t e = close.empty() ? std::string::npos : IFind(text, close, p);
    return e == std::string::npos ? text.substr(p) : text.substr(p, e - p);
}

std::string Qp_Decode(std::string_view bytes, std::size_t* first_bad) {
    if (first_bad) *first_bad = std::string::npos;
    std::string out;
    out.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        char c = bytes[i];
        if (c == '=') {
            // Each digit position is checked against the length first, so an "=" in the last two
            // bytes is kept without reading past the end.
            int hi = i + 1 < bytes.size() ? hex_value(bytes[i + 1]) : -1;
            int lo = i + 2 < bytes.size() ? hex_value(bytes[i + 2]) : -1;
            if (hi >= 0 && lo >= 0) {
                // For example, "=4a" gives byte 0x4A, and both digits are skipped.
                out += static_cast<char>(hi << 4 | lo);
                i += 2;
                continue;
            }
            // Only the first bad "=" is recorded; it is then copied as an ordinary byte.
            if (first_bad && *first_bad == std::string::npos) *first_bad = i;
        }
        out += c;
    }
    return out;
}

} // namespace jcode

namespace {
std::string without_nul(std::string s) {
    s.erase(std::remove(s.begin(), s.end(), '\0'), s.end());
    return s;
}

// The payload of an encoded word: from `start` to the next "?=" (or the end).
std::string payload(const std::string& text, std::size_t start, std::size_t& end) {
    // end is npos when no "?=" follows; the payload then runs to the end of text.
    end = text.find("?=", start);
    return end == std::string::npos ? text.substr(start) : text.substr(start, end - start);
}
} // namespace

std::string Mime_Jis_Enc(std::string_view text) {
    // NULs are dropped first, so a text of NULs alone gives "".
    std::string t = without_nul(std::string(text));
    if (t.empty()) return {};
    return "=?iso-2022-jp?B?" + Mime_Base64_Encode(CodePage_Enc(t, kCp50221)) + "?=";
}

std::string Mime_Jis_Dec(const std::string& text) {
    static constexpr std::string_view kStart = "?iso-2022-jp?B?";
    // Found case-insensitively and without the leading "="; text before and after the word is not
    // returned.
    std::size_t p = jcode::IFind(text, kStart);
    if (p == std::string::npos) return text;
    std::size_t end = 0;
    std::string b64 = payload(text, p + kStart.size(), end);
    // An empty payload gives "" rather than the input.
    if (b64.empty()) return {};
    std::string bytes = Mime_Base64_Decode(b64);
    std::string source = "JIS";
    Jcode_Conv(bytes, "SJIS", source);
    // The decoded Base64 is ISO-2022-JP; it is converted to Shift_JIS bytes in place and then read
    // as CP932.
    return without_nul(Ansi_ToUtf8(bytes));
}

std::string Mime_Utf8_Dec(const std::string& text) {
    static constexpr std::string_view kStart = "=?utf-8?B?";
    if (text.empty()) return {};
    std::string out;
    bool found = false;
    std::size_t from = 0;
    for (;;) {
        std::size_t p = jcode::IFind(text, kStart, from);
        if (p == std::string::npos) break;
        found = true;
        std::size_t end = 0;
        // Each word goes from UTF-8 to Shift_JIS bytes and then back to text through CP932.
        std::string bytes = Mime_Base64_Decode(payload(text, p + kStart.size(), end));
        std::string source = "UTF8";
        Jcode_Conv(bytes, "SJIS", source);
        out += without_nul(Ansi_ToUtf8(bytes));
        if (end == std::string::npos) break;
        // Skips the two "?=" bytes. A word without "?=" takes the rest of the text and ends the
        // loop.
        from = end + 2;
    }
    return found ? out : text;
}

long QP_Dec(std::string& bytes, const std::string& text) {
    bytes.clear();
    if (text.empty()) return 0;
    // Soft line breaks: "=" CR LF, and "=" LF in files with Linux line ends.
    std::string joined;
    joined.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '=') {
            // i + 1 never exceeds the length, so compare stays in range; at the end of text it
            // simply fails to match.
            if (text.compare(i + 1, 2, "\r\n") == 0) { i += 2; continue; }
            if (text.compare(i + 1, 1, "\n") == 0) { i += 1; continue; }
        }
        joined += text[i];
    }
    std::size_t bad = std::string::npos;
    // Soft breaks are gone before decoding, so they are never reported. The reported offset counts
    // CP932 bytes of the joined text, not positions in text.
    bytes = jcode::Qp_Decode(Ansi_FromUtf8(joined), &bad);
    if (bad != std::string::npos)
        VB_Err(13, "Type mismatch: \"=\" without two hexadecimal digits at byte " + std::to_string(bad) +
                       "; kept as it is", "QP_Dec", 0);
    return static_cast<long>(bytes.size());
}

std::string Save_Type_Chk(const std::string& text, const std::string& dflt) {
    using jcode::IFind;
    const std::string fallback = dflt.empty() ? "SJIS" : dflt;
    auto has = [](const std::string& s, std::string_view w) { return IFind(s, w) != std::string::npos; };
    // Without either word the text names no charset, so the default comes back.
    if (!has(text, "Content-Type") && !has(text, "charset")) return fallback;
    std::string v = jcode::Between(text, "charset", ">");
    // Tried when the span up to ">" is empty, for example when the text has "Content-Type" but no
    // "charset".
    if (v.empty()) v = jcode::Between(text, "charset", ";");
    if (has(v, "EUC")) return "EUC";
    // JIS is noted but decided last, so a value that also names SJIS, SHIFT_JIS or UTF-8 goes to
    // those; EUC wins over all of them.
    bool jis = has(v, "ISO-2022-JP");
    if (has(v, "SJIS") || has(v, "SHIFT_JIS")) return "SJIS";
    if (has(v, "UTF-8")) return "UTF8";
    if (jis) return "JIS";
    // When the charset value holds no known name, the Content-Type span up to ">" is searched,
    // this time with JIS checked before SJIS.
    std::string t = jcode::Between(text, "Content-Type", ">");
    if (has(t, "EUC")) return "EUC";
    if (has(t, "ISO-2022-JP")) return "JIS";
    if (has(t, "SJIS") || has(t, "SHIFT_JIS")) return "SJIS";
    if (has(t, "UTF-8")) return "UTF8";
    return fallback;
}

} // namespace trv
