#include "base64.h"

#include "base64_simd.h"

#include <array>
#include <cstring>

namespace trv {

namespace {

// The alphabets differ only in the values 62 and 63 and in the pad character:
//   value   0-25  26-51  52-61  62   63   pad
//   std     A-Z   a-z    0-9    +    /    =
//   "b"     A-Z   a-z    0-9    *    -    .
constexpr char kStd[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr char kVar[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789*-";
constexpr char kStdPad = '=';
constexpr char kVarPad = '.';

// What value v at position k of a group adds to the group's three bytes
// (byte 0 in bits 0-7): a << 2 | b >> 4, (b & 15) << 4 | c >> 2, (c & 3) << 6 | d,
// each cut to 8 bits. Values above 63 (bytes outside the alphabet) take part as they are.
constexpr std::uint32_t group_part(std::size_t k, std::uint32_t v) {
    switch (k) {
    case 0: return (v << 2) & 0xFF;
    case 1: return (v >> 4) | ((v & 15) << 4) << 8;
    case 2: return (v >> 2) << 8 | ((v & 3) << 6) << 16;
    default: return v << 16;
    }
}

struct Tables {
    char pad, c62, c63;
    // Encoder: two characters for every 12-bit value.
    std::array<std::uint16_t, 4096> enc12;
    // Decoder: what each input byte stands for (its value, or itself when it
    // is not in the alphabet), and its contribution to the three output
    // bytes at each of the four positions of a group (byte 0 in bits 0-7).
    std::array<std::uint8_t, 256> value;
    std::array<std::array<std::uint32_t, 256>, 4> part;

    Tables(const char* alphabet, char pad_char) : pad(pad_char), c62(alphabet[62]), c63(alphabet[63]) {
        for (unsigned v = 0; v < 4096; ++v) {
            unsigned char hi = static_cast<unsigned char>(alphabet[v >> 6]);
            unsigned char lo = static_cast<unsigned char>(alphabet[v & 63]);
            // Stored so that a little-endian 16-bit store writes hi first.
            enc12[v] = static_cast<std::uint16_t>(hi | lo << 8);
        }
        for (unsigned c = 0; c < 256; ++c) value[c] = static_cast<std::uint8_t>(c);
        for (unsigned v = 0; v < 64; ++v) value[static_cast<unsigned char>(alphabet[v])] = static_cast<std::uint8_t>(v);
        for (unsigned k = 0; k < 4; ++k)
            for (unsigned c = 0; c < 256; ++c) part[k][c] = group_part(k, value[c]);
    }
};

const Tables& tables(B64 a) {
    static const Tables std_tables(kStd, kStdPad);
    static const Tables var_tables(kVar, kVarPad);
    return a == B64::Standard ? std_tables : var_tables;
}

bool g_wide_off = false;
bool wide_enabled() { return !g_wide_off && Base64_Wide_Available(); }

inline void store16(char* p, std::uint16_t v) { std::memcpy(p, &v, 2); }

// The group decoder works on little-endian words.
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__);

} // namespace

void Base64_Wide_Disable(bool off) { g_wide_off = off; }

void Base64_Encode(char* out, const std::uint8_t* in, std::size_t n, B64 alphabet) {
    const Tables& t = tables(alphabet);
    if (wide_enabled()) {
        const std::size_t done = Base64_Encode_Wide(out, in, n, t.c62, t.c63);
        in += done;
        out += done / 3 * 4;
        n -= done;
    }
    std::size_t full = n / 3;
    for (std::size_t i = 0; i < full; ++i, in += 3, out += 4) {
        const std::uint32_t v = std::uint32_t(in[0]) << 16 | std::uint32_t(in[1]) << 8 | in[2];
        store16(out, t.enc12[v >> 12]);
        store16(out + 2, t.enc12[v & 0xFFF]);
    }
    const std::size_t rest = n % 3;
    if (rest) {
        // The group is padded with zero bytes, then its last one or two characters become the pad.
        const std::uint32_t v = std::uint32_t(in[0]) << 16 | (rest == 2 ? std::uint32_t(in[1]) << 8 : 0);
        store16(out, t.enc12[v >> 12]);
        store16(out + 2, t.enc12[v & 0xFFF]);
        out[3] = t.pad;
        if (rest == 1) out[2] = t.pad;
    }
}

std::size_t Base64_Decode(std::uint8_t* out, std::uint8_t* in, std::size_t n, B64 alphabet) {
    const Tables& t = tables(alphabet);
    const void* pad_at = n ? std::memchr(in, t.pad, n) : nullptr;
    const std::size_t m = pad_at ? static_cast<std::size_t>(static_cast<const std::uint8_t*>(pad_at) - in) : n;
    const std::size_t groups = m / 4;

    // Full groups: map the four characters in place and combine their parts.
    std::size_t g = wide_enabled() ? Base64_Decode_Wide(out, in, groups, t.c62, t.c63) : 0;
    std::uint8_t* o = out + 3 * g;
    std::uint8_t* p = in + 4 * g;
    for (; g < groups; ++g, p += 4, o += 3) {
        const std::uint8_t c0 = p[0], c1 = p[1], c2 = p[2], c3 = p[3];
        p[0] = t.value[c0];
        p[1] = t.value[c1];
        p[2] = t.value[c2];
        p[3] = t.value[c3];
        const std::uint32_t w = t.part[0][c0] | t.part[1][c1] | t.part[2][c2] | t.part[3][c3];
        if (g + 1 < groups) {
            std::memcpy(o, &w, 4); // the fourth byte is overwritten by the next group
        } else {
            std::memcpy(o, &w, 3);
        }
    }

    // A started last group: its characters before the pad are mapped; the pad
    // and whatever follows it count with their own bytes; past the input, 0.
    const std::size_t rest = m % 4;
    if (rest) {
        std::uint32_t w = 0;
        for (std::size_t k = 0; k < 4 && groups * 4 + k < n; ++k) {
            std::uint8_t& c = in[groups * 4 + k];
            if (k < rest) c = t.value[c];
            w |= group_part(k, c);
        }
        std::memcpy(o, &w, 3);
    }
    return groups * 3 + (rest + 1) / 2;
}

} // namespace trv
