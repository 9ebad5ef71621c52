// The platform code pages. CP932, UTF-7 and UTF-8 are iconv's; the two
// ISO-2022-JP pages are CP932 in 7-bit JIS framing, so their characters are
// exactly CP932's (vendor rows included) and only the framing is done here.
#include "shared/base/codepage.h"
#include "shared/jcode/char_records.h"
#include "shared/jcode/internal.h"
#include "shared/jcode/jcode.h"

#include <cstdint>
#include <map>
#include <vector>
#include <string>

namespace trv {

namespace jcode {

namespace {

// Lead bytes are 0x81-0x9F and 0xE0-0xFC; 0xA0-0xDF is left out because 0xA1-0xDF are one-byte
// katakana.
inline bool sjis_lead(std::uint8_t c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }
inline bool sjis_trail(std::uint8_t c) { return c >= 0x40 && c <= 0xFC && c != 0x7F; }

// Each code of `leads` x all trails, decoded by the code page: code -> UTF-8.
std::map<unsigned, std::string> decode_codes(std::uint8_t lead_from, std::uint8_t lead_to) {
    // All codes are converted in one call, each followed by a newline, and the result is split
    // back at the newlines. Codes that come back as a bare "?" are left out of the map.
    std::string all;
    std::vector<unsigned> codes;
    for (unsigned l = lead_from; l <= lead_to; ++l) {
        if (!sjis_lead(static_cast<std::uint8_t>(l))) continue;
        for (unsigned t = 0x40; t <= 0xFC; ++t) {
            if (!sjis_trail(static_cast<std::uint8_t>(t))) continue;
            codes.push_back(l << 8 | t);
            all += static_cast<char>(l);
            all += static_cast<char>(t);
            all += '\n';
        }
    }
    std::string utf8 = Ansi_ToUtf8(all);
    std::map<unsigned, std::string> out;
    std::size_t p = 0;
    for (unsigned code : codes) {
        std::size_t e = utf8.find('\n', p);
        // If the converted text has fewer lines than there are codes, the remaining codes are left
        // out.
        if (e == std::string::npos) break;
        std::string ch = utf8.substr(p, e - p);
        if (ch != "?") out.emplace(code, ch);
        p = e + 1;
    }
    return out;
}

// CP932 codes of leads 0xF0-0xFC (IBM extensions; user-defined area) have no
// JIS row of their own; the page writes the code of rows 1-94 that stands for
// the same character (an NEC row 13 or NEC-selected row 89-92 code, or row 2),
// found by asking the code page itself.
const std::map<unsigned, unsigned>& vendor_equivalents() {
    static const std::map<unsigned, unsigned> table = [] {
        std::map<std::string, unsigned> by_char;
        for (const auto& [code, ch] : decode_codes(0x81, 0xEF)) by_char.emplace(ch, code);  // lowest code wins
        std::map<unsigned, unsigned> t;
        // A code in the 0xF0-0xFC range gets an entry only when its character also has a code in
        // 0x81-0xEF. Codes without an entry come out as '?' in Cp932_To_Iso2022.
        for (const auto& [code, ch] : decode_codes(0xF0, 0xFC)) {
            auto it = by_char.find(ch);
            if (it != by_char.end()) t.emplace(code, it->second);
        }
        return t;
    }();
    return table;
}

// Half-width katakana 0xA1-0xDF, widened for code page 50220.
const std::string& widened_kana() {
    static const std::string sjis = Ansi_FromUtf8(
        "。「」、・ヲァィゥェォャュョッーアイウエオカキクケコサシスセソタチツテトナニヌネノ"
        "ハヒフヘホマミムメモヤユヨラリルレロワン゛゜");
    // The index math in Cp932_To_Iso2022 depends on every character here being a two-byte code, in
    // the same order as 0xA1-0xDF.
    return sjis;  // 63 two-byte codes in order
}

constexpr char kEscAscii[] = "\x1B(B";
constexpr char kEscKana[] = "\x1B(I";
constexpr char kEsc0208[] = "\x1B$B";

} // namespace

std::string Cp932_To_Iso2022(std::string_view sjis, bool widen_kana) {
    std::string out;
    out.reserve(sjis.size() + sjis.size() / 2 + 8);
    int mode = 0;  // 0 ASCII, 1 two-byte, 3 katakana
    // An escape is written only when the mode changes, so a run in one set costs one escape.
    auto enter = [&](int m, const char* esc) {
        if (mode == m) return;
        out += esc;
        mode = m;
    };
    auto put_code = [&](std::uint8_t s1, std::uint8_t s2) {
        RowCell rc = Sjis_ToRowCell(s1, s2);
        // Only plane-1 codes can be written under ESC $ B. Anything else becomes '?' in ASCII.
        if (rc.plane != 1) {
            enter(0, kEscAscii);
            out += '?';
            return;
        }
        enter(1, kEsc0208);
        // Rows and cells 1-94 plus 0x20 give the 7-bit bytes 0x21-0x7E.
        out += static_cast<char>(rc.row + 0x20);
        out += static_cast<char>(rc.cell + 0x20);
    };
    const auto* b = reinterpret_cast<const std::uint8_t*>(sjis.data());
    for (std::size_t i = 0; i < sjis.size(); ++i) {
        std::uint8_t c = b[i];
        if (c < 0x80) {
            enter(0, kEscAscii);
            out += static_cast<char>(c);
        } else if (c >= 0xA1 && c <= 0xDF) {
            if (widen_kana) {
                const std::string& w = widened_kana();
                // For example, 0xB1 gives k = 32, which selects bytes 32 and 33: the 17th widened
                // character.
                std::size_t k = (c - 0xA1) * 2u;
                put_code(static_cast<std::uint8_t>(w[k]), static_cast<std::uint8_t>(w[k + 1]));
            } else {
                enter(3, kEscKana);
                // For example, 0xB1 is written as 0x31 after ESC ( I.
                out += static_cast<char>(c & 0x7F);
            }
        } else if (sjis_lead(c) && i + 1 < sjis.size() && sjis_trail(b[i + 1])) {
            unsigned code = c << 8 | b[i + 1];
            ++i;
            if (c >= 0xF0) {
                const auto& eq = vendor_equivalents();
                auto it = eq.find(code);
                if (it == eq.end()) {
                    enter(0, kEscAscii);
                    out += '?';
                    continue;
                }
                code = it->second;
            }
            put_code(static_cast<std::uint8_t>(code >> 8), static_cast<std::uint8_t>(code & 0xFF));
        } else {
            enter(0, kEscAscii);
            out += '?';
        }
    }
    // The output returns to ASCII only if it left it, so an empty or all-ASCII input gets no
    // escape at all.
    enter(0, kEscAscii);
    return out;
}

std::string Iso2022_To_Cp932(std::string_view jis) {
    std::string out;
    out.reserve(jis.size());
    int mode = 0;  // 0 ASCII, 1 JIS X 0208, 2 another two-byte set, 3 katakana
    const auto* b = reinterpret_cast<const std::uint8_t*>(jis.data());
    const std::size_t n = jis.size();
    for (std::size_t i = 0; i < n; ++i) {
        std::uint8_t c = b[i];
        if (c == 0x1B) {
            // An escape is any run of intermediate bytes 0x20-0x2F followed by a final byte
            // 0x30-0x7E. An escape cut off at the end of the input stops decoding there.
            std::size_t e = i + 1;
            while (e < n && b[e] >= 0x20 && b[e] <= 0x2F) ++e;
            if (e >= n) break;
            if (b[e] < 0x30 || b[e] > 0x7E) {  // ESC alone
                mode = 0;
                // When no final byte follows, only the ESC is consumed; the bytes after it are
                // read as ASCII text.
                continue;
            }
            // The sequence holds the intermediates and the final byte. ESC $ B gives "$B", and ESC
            // $ ( D gives "$(D", which selects mode 2.
            std::string_view seq(jis.data() + i + 1, e - i);
            if (seq == "(I")
                mode = 3;
            else if (seq == "$@" || seq == "$B")
                mode = 1;
            else if (seq.size() > 1 && seq[0] == '$')
                mode = 2;
            else if (seq != "&@")
                mode = 0;
            i = e;
            continue;
        }
        if (c == 0x0E) { mode = 3; continue; }  // shift out: katakana
        if (c == 0x0F) { mode = 0; continue; }  // shift in
        if (c < 0x20 || c == 0x7F) {
            // A line end returns to ASCII, so a line with a missing escape does not corrupt the
            // lines after it.
            if (c == '\r' || c == '\n') mode = 0;
            out += static_cast<char>(c);
            continue;
        }
        if (c >= 0xA1 && c <= 0xDF) {  // eight-bit katakana
            out += static_cast<char>(c);
            continue;
        }
        if (c >= 0x80) {
            out += '?';
            continue;
        }
        // A space passes through unchanged in every mode.
        if (mode == 0 || c == 0x20) {
            out += static_cast<char>(c);
        } else if (mode == 3) {
            // Katakana 0x21-0x5F map to 0xA1-0xDF; higher bytes become '?'.
            out += c <= 0x5F ? static_cast<char>(c | 0x80) : '?';
        } else {
            // A bad or missing second byte gives '?' and consumes only the first byte.
            if (i + 1 >= n || b[i + 1] < 0x21 || b[i + 1] > 0x7E) {
                out += '?';
                continue;
            }
            std::uint8_t s1, s2;
            // Only mode 1 is mapped through plane 1; mode-2 pairs give '?' but still consume two
            // bytes. For example, after ESC $ B the bytes 0x30 0x21 are row 16, cell 1.
            if (mode == 1 && Sjis_FromRowCell(1, c - 0x20, b[i + 1] - 0x20, s1, s2)) {
                out += static_cast<char>(s1);
                out += static_cast<char>(s2);
            } else {
                out += '?';
            }
            ++i;
        }
    }
    return out;
}

} // namespace jcode

// The text is UTF-8. Pages 50220 and 50221 differ only in whether half-width katakana are widened
// or kept under ESC ( I. Pages without a case here are handed to iconv as "CP<number>".
std::string CodePage_Enc(std::string_view text, int code_page) {
    switch (code_page) {
    case kCp932: return Ansi_FromUtf8(text);
    case kCp50220: return jcode::Cp932_To_Iso2022(Ansi_FromUtf8(text), true);
    case kCp50221: return jcode::Cp932_To_Iso2022(Ansi_FromUtf8(text), false);
    case kCpUtf7: return Iconv_Convert(text, "UTF-8", "UTF-7");
    case kCpUtf8: return std::string(text);
    default: return Iconv_Convert(text, "UTF-8", ("CP" + std::to_string(code_page)).c_str());
    }
}

std::string CodePage_Dec(std::string_view bytes, int code_page) {
    switch (code_page) {
    case kCp932: return Ansi_ToUtf8(bytes);
    case kCp50220:
    case kCp50221: return Ansi_ToUtf8(jcode::Iso2022_To_Cp932(bytes));
    case kCpUtf7: return Iconv_Convert(bytes, "UTF-7", "UTF-8");
    // Unlike encoding, which copies UTF-8 unchanged, decoding runs the bytes through iconv.
    case kCpUtf8: return Iconv_Convert(bytes, "UTF-8", "UTF-8");
    default: return Iconv_Convert(bytes, ("CP" + std::to_string(code_page)).c_str(), "UTF-8");
    }
}

} // namespace trv
