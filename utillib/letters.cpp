/*
 * Converts bytes to the letter form and back. Encode writes two letters per byte and a NUL; Decode
 * reads pairs until a NUL or its byte limit.
 */
#include "letters.h"

#include <cstring>

namespace trv {

void Letters_Encode(const void* bytes, std::size_t n, char* out) {
    const auto* p = static_cast<const std::uint8_t*>(bytes);
    for (std::size_t i = 0; i < n; ++i) {
        out[2 * i] = static_cast<char>('a' + (p[i] >> 4));
        out[2 * i + 1] = static_cast<char>('a' + (p[i] & 15));
    }
    out[2 * n] = '\0';
}

std::string Letters_Decode(const char* letters, std::size_t max_bytes) {
    // Caps the scan at 2 * max_bytes letters so the product cannot wrap; halving drops a lone last
    // letter.
    const std::size_t avail = strnlen(letters, max_bytes > SIZE_MAX / 2 ? SIZE_MAX : 2 * max_bytes) / 2;
    std::string out(avail, '\0');
    for (std::size_t i = 0; i < avail; ++i) {
        const unsigned c1 = static_cast<unsigned char>(letters[2 * i]);
        const unsigned c2 = static_cast<unsigned char>(letters[2 * i + 1]);
        // 'a' * 17 - 113 is 1536, a multiple of 256, so "bc" gives 1554 mod 256 = 18 = 0x12.
        out[i] = static_cast<char>((c1 * 16 + c2 - 113) & 0xFF);
    }
    return out;
}

} // namespace trv
