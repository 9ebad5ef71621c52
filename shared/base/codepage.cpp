/*
 * Converts between UTF-8 and CP932 through iconv and provides UTF-8 counting, slicing, validating,
 * decoding and mending. Iconv_Convert is the single iconv loop: it fills a 4096-byte buffer at a
 * time, writes "?" for each input sequence it cannot convert, and flushes the shift state at the
 * end. The Ansi_ helpers skip iconv entirely for pure ASCII input, which is identical in both
 * encodings.
 */
#include "shared/base/codepage.h"

#include <cerrno>
#include <iconv.h>

namespace trv {

namespace {

// Length of the UTF-8 sequence that starts with byte c, 0 when c cannot start one.
std::size_t u8_seq_len(unsigned char c) {
    if (c < 0x80) return 1;
    // 0xC0 and 0xC1 can only start overlong forms, and 0xF5 and above lie past U+10FFFF, so these
    // bytes start nothing.
    if (c >= 0xC2 && c <= 0xDF) return 2;
    if (c >= 0xE0 && c <= 0xEF) return 3;
    if (c >= 0xF0 && c <= 0xF4) return 4;
    return 0;
}

// How many input bytes to skip when iconv stops on an unconvertible sequence.
std::size_t bad_seq_len(std::string_view rest, const char* from) {
    std::string_view f(from);
    if (f == "UTF-8") {
        std::size_t n = u8_seq_len(static_cast<unsigned char>(rest[0]));
        // A stray continuation byte, or a lead byte whose sequence runs past the end, skips only
        // one byte.
        return (n == 0 || n > rest.size()) ? 1 : n;
    }
    if (f == "CP932") {
        unsigned char c = static_cast<unsigned char>(rest[0]);
        bool lead = (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
        // A CP932 lead byte takes its trail byte along, so a bad two-byte character yields one "?"
        // rather than two.
        return (lead && rest.size() >= 2) ? 2 : 1;
    }
    return 1;
}

} // namespace

std::string Iconv_Convert(std::string_view in, const char* from, const char* to, bool* ok) {
    if (ok) *ok = true;
    std::string out;
    if (in.empty()) return out;
    iconv_t cd = iconv_open(to, from);
    // An unknown code page returns the input unchanged with ok set to false.
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        if (ok) *ok = false;
        return std::string(in);
    }
    out.reserve(in.size() * 2 + 16);
    std::string_view rest = in;
    char buf[4096];
    while (!rest.empty()) {
        char* ip = const_cast<char*>(rest.data());
        std::size_t il = rest.size();
        char* op = buf;
        std::size_t ol = sizeof buf;
        std::size_t r = iconv(cd, &ip, &il, &op, &ol);
        out.append(buf, static_cast<std::size_t>(op - buf));
        rest = std::string_view(ip, il);
        // Success means everything was converted. E2BIG only means the buffer filled, and the loop
        // resumes with the input that was not consumed.
        if (r != static_cast<std::size_t>(-1)) break;
        if (errno == E2BIG) continue;
        // EILSEQ / EINVAL: the character cannot be held (or is malformed).
        // A stateful target (ISO-2022-JP) goes back to ASCII first, so the
        // "?" is not read as half of a two-byte character.
        if (ok) *ok = false;
        op = buf;
        ol = sizeof buf;
        iconv(cd, nullptr, nullptr, &op, &ol);
        out.append(buf, static_cast<std::size_t>(op - buf));
        out.push_back('?');
        // The input pointer still stands on the sequence iconv refused, so skipping it here is
        // what lets the loop make progress.
        rest.remove_prefix(bad_seq_len(rest, from));
    }
    // Flush any shift state (stateful encodings such as ISO-2022-JP).
    char* op = buf;
    std::size_t ol = sizeof buf;
    iconv(cd, nullptr, nullptr, &op, &ol);
    out.append(buf, static_cast<std::size_t>(op - buf));
    iconv_close(cd);
    return out;
}

static bool ascii_only(std::string_view s) {
    for (unsigned char c : s)
        if (c >= 0x80) return false;
    return true;
}

std::string Ansi_FromUtf8(std::string_view utf8) {
    // ASCII bytes are the same in UTF-8 and CP932, so such text is copied without opening iconv.
    if (ascii_only(utf8)) return std::string(utf8);
    return Iconv_Convert(utf8, "UTF-8", "CP932");
}

std::string Ansi_ToUtf8(std::string_view ansi) {
    if (ascii_only(ansi)) return std::string(ansi);
    return Iconv_Convert(ansi, "CP932", "UTF-8");
}

std::size_t Ansi_Len(std::string_view utf8) {
    if (ascii_only(utf8)) return utf8.size();
    // The length is measured by converting: "aあ" is 2 characters but 3 CP932 bytes.
    return Ansi_FromUtf8(utf8).size();
}

std::size_t U8_Len(std::string_view s) {
    std::size_t n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

static std::size_t u8_offset(std::string_view s, std::size_t chars) {
    std::size_t i = 0;
    while (i < s.size() && chars > 0) {
        ++i;
        while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) ++i;
        --chars;
    }
    return i;
}

std::string U8_Left(std::string_view s, std::size_t n) { return std::string(s.substr(0, u8_offset(s, n))); }

std::string U8_Mid(std::string_view s, std::size_t start, std::size_t n) {
    std::size_t b = u8_offset(s, start);
    std::string_view rest = s.substr(b);
    // npos, the default, takes everything from start to the end; a start past the end gives an
    // empty text.
    if (n == std::string::npos) return std::string(rest);
    return std::string(rest.substr(0, u8_offset(rest, n)));
}

bool U8_Valid(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size()) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        std::size_t n = u8_seq_len(c);
        if (n == 0 || i + n > s.size()) return false;
        for (std::size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
        unsigned char c1 = static_cast<unsigned char>(n > 1 ? s[i + 1] : 0);
        if (c == 0xE0 && c1 < 0xA0) return false; // overlong
        if (c == 0xED && c1 > 0x9F) return false; // surrogates
        if (c == 0xF0 && c1 < 0x90) return false; // overlong
        if (c == 0xF4 && c1 > 0x8F) return false; // above U+10FFFF
        i += n;
    }
    return true;
}

std::size_t U8_Decode(std::string_view s, std::size_t i, char32_t& cp) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    // The length comes from the lead byte's high bits only, and continuation bytes are not
    // checked: "é" (C3 A9) gives n 2 and cp 0xE9.
    std::size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
    if (i + n > s.size()) n = 1;
    if (n == 1) {
        cp = c;
        return 1;
    }
    // The mask 0x7F>>n keeps the payload bits of the lead byte: 5 bits for two bytes, 4 for three
    // and 3 for four.
    cp = c & (0x7F >> n);
    for (std::size_t k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    return n;
}

void U8_Append(std::string& out, char32_t cp) {
    // The branch is chosen by magnitude: U+3042 is below 0x10000 and gives E3 81 82.
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

std::string Utf8_Mend(std::string_view bytes, std::string_view replacement) {
    if (U8_Valid(bytes)) return std::string(bytes);
    // Mended by the rules U8_Valid reads by, one replacement for each byte
    // that begins no character: glibc's decoder lets code points above
    // U+10FFFF through, and skipping a broken sequence whole would take the
    // character after it along.
    std::string out;
    out.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size();) {
        const std::size_t n = u8_seq_len(static_cast<unsigned char>(bytes[i]));
        // Each candidate sequence is checked on its own, so "a", 0xE3, "b" becomes "a?b" with a
        // single replacement.
        if (n != 0 && i + n <= bytes.size() && U8_Valid(bytes.substr(i, n))) {
            out.append(bytes.substr(i, n));
            i += n;
        } else {
            out.append(replacement);
            ++i;
        }
    }
    return out;
}

std::string Utf8_ToStr(const std::string& bytes) { return Utf8_Mend(bytes, "?"); }

} // namespace trv
