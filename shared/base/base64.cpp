/*
 * Encodes bytes to padded Base64 and decodes it back through one alphabet. The reverse table is
 * built at compile time and maps each byte to its 6-bit value, or to -1 for bytes outside the
 * alphabet.
 */
#include "shared/base/base64.h"

#include <array>

namespace trv {

namespace {
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

constexpr std::array<signed char, 256> build_values() {
    std::array<signed char, 256> v{};
    for (auto& x : v) x = -1;
    for (int i = 0; i < 64; ++i) v[static_cast<unsigned char>(kAlphabet[i])] = static_cast<signed char>(i);
    return v;
}
constexpr auto kValue = build_values();
} // namespace

std::string Mime_Base64_Encode(std::string_view bytes) {
    std::string out;
    // Every started group of three bytes gives four characters, so 4 input bytes reserve (6/3)*4 =
    // 8.
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
    for (; i + 3 <= bytes.size(); i += 3) {
        unsigned v = b[i] << 16 | b[i + 1] << 8 | b[i + 2];
        out += kAlphabet[v >> 18];
        out += kAlphabet[v >> 12 & 63];
        out += kAlphabet[v >> 6 & 63];
        out += kAlphabet[v & 63];
    }
    std::size_t rest = bytes.size() - i;
    if (rest > 0) {
        // One leftover byte gives two characters and "=="; two leftover bytes give three
        // characters and "=". For example, "M" encodes as "TQ==".
        unsigned v = b[i] << 16 | (rest == 2 ? b[i + 1] << 8 : 0);
        out += kAlphabet[v >> 18];
        out += kAlphabet[v >> 12 & 63];
        out += rest == 2 ? kAlphabet[v >> 6 & 63] : '=';
        out += '=';
    }
    return out;
}

std::string Mime_Base64_Decode(std::string_view text) {
    std::string out;
    out.reserve(text.size() / 4 * 3 + 3);
    unsigned acc = 0;
    int bits = 0;
    for (unsigned char c : text) {
        if (c == '=') break;
        int v = kValue[c];
        if (v < 0) continue;
        // Only 24 bits are kept, and at most 13 of them are unread at any time, so no pending bits
        // are lost. A byte is emitted as soon as 8 bits are pending.
        acc = (acc << 6 | static_cast<unsigned>(v)) & 0xFFFFFF;
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out += static_cast<char>(acc >> bits & 0xFF);
        }
    }
    return out;
}

} // namespace trv
