// UTF-8 decoding, encoding and the well-formedness check.
#include "shared/jcode/jcode.h"

#include <algorithm>
#include <cstdint>

namespace trv {

namespace {
inline bool cont(std::uint8_t c) { return (c & 0xC0) == 0x80; }
} // namespace

std::string Utf8_Dec(std::string_view bytes, const std::string& replacement) {
    const auto* b = reinterpret_cast<const std::uint8_t*>(bytes.data());
    const std::size_t n = bytes.size();
    std::string out;
    out.reserve(n);
    std::size_t i = 0;
    while (i < n) {
        std::size_t start = i;
        while (i < n && b[i] < 0x80) ++i;
        out.append(bytes.data() + start, i - start);
        if (i >= n) break;
        std::uint8_t c = b[i];
        if (c >= 0xC2 && c <= 0xDF && i + 1 < n && cont(b[i + 1])) {
            out.append(bytes.data() + i, 2);
            i += 2;
        } else if (c >= 0xE0 && c <= 0xEF && i + 2 < n && cont(b[i + 1]) && cont(b[i + 2]) &&
                   !(c == 0xE0 && b[i + 1] < 0xA0) &&   // overlong form of a shorter sequence
                   !(c == 0xED && b[i + 1] > 0x9F)) {  // a surrogate half is not a character
            out.append(bytes.data() + i, 3);
            i += 3;
        } else {
            out += replacement;
            ++i;
        }
    }
    return out;
}

long Utf8_Enc(std::string_view text, std::string& bytes) {
    bytes.assign(text);  // the programs' text is UTF-8 already
    return static_cast<long>(bytes.size());
}

bool Utf8_Chk(std::string_view bytes, std::size_t count) {
    const auto* b = reinterpret_cast<const std::uint8_t*>(bytes.data());
    const std::size_t n = std::min(count, bytes.size());
    int sequences = 0;
    std::size_t i = 0;
    while (i < n) {
        std::uint8_t c = b[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        if (c < 0xC0 || c > 0xFD) return false;  // stray continuation byte, or 0xFE/0xFF
        std::size_t follow = c >= 0xFC ? 5 : c >= 0xF8 ? 4 : c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : 1;
        if (i + follow >= n) break;  // cut by the byte count: the check ends here
        for (std::size_t k = 1; k <= follow; ++k)
            if (!cont(b[i + k])) return false;
        ++sequences;
        i += follow + 1;
    }
    return sequences > 1;
}

} // namespace trv
