/*
 * Implements the suite's XOR cipher and its two-letter byte form. A key stream is the fixed pad
 * XORed with the key's CP932 bytes, and data is XORed with that stream cyclically. Ango_Str_Enc
 * and Ango_Str_Dec wrap the XOR between CP932 conversion and the letter form; under the converter
 * variant, short texts are padded with spaces before enciphering and trimmed after deciphering.
 */
#include "shared/base/cipher.h"

#include "shared/base/codepage.h"
#include "shared/base/text_search.h"
#include "shared/base/variant.h"

#include <algorithm>

namespace trv {

namespace {

// Digits and lower-case letters only; every program and every stored file
// depends on this exact value.
constexpr char kPad[] =
    "nlu4s1s5cxho7d20mzomcx0jhw8ygdycvjypwaq11p91cs95ffpu7rteoyt5jl5cr2o92izrjfaeg4tax2gn629b1b8o7f9x5qjds0cchimpjvjr3qe3n8e4eo84luqc";
static_assert(sizeof kPad - 1 == kAngoPadLen, "the pad is exactly 128 characters");

std::string strip_nul(std::string s) {
    s.erase(std::remove(s.begin(), s.end(), '\0'), s.end());
    return s;
}

} // namespace

const std::string& Ango_Pad() {
    static const std::string pad(kPad, kAngoPadLen);
    return pad;
}

std::string Ango_KeyStream(const std::string& key) {
    std::string s = Ango_Pad();
    std::string k = Ansi_FromUtf8(key);
    if (!k.empty())
        for (std::size_t i = 0; i < kAngoPadLen; ++i) s[i] = static_cast<char>(s[i] ^ k[i % k.size()]);
    return s;
}

void Ango_Xor(std::string& data, const std::string& key) {
    if (data.empty()) return;
    const std::string s = Ango_KeyStream(key);
    // Data longer than the pad reuses the stream: data byte 130 is XORed with stream byte 2.
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(data[i] ^ s[i % kAngoPadLen]);
}

int ByteToAscii36x2(std::string& out, const std::string& in) {
    out.resize(in.size() * 2);
    for (std::size_t i = 0; i < in.size(); ++i) {
        unsigned char b = static_cast<unsigned char>(in[i]);
        // Byte 0x3F becomes "dp": the high nibble 3 gives "d" and the low nibble 15 gives "p".
        out[2 * i] = static_cast<char>('a' + (b >> 4));
        out[2 * i + 1] = static_cast<char>('a' + (b & 15));
    }
    return 0;
}

int ByteToAscii36y2(std::string& out, const std::string& in) {
    // len/2 rounded half to even: an odd length n = 2k+1 gives k.5, i.e. k when
    // k is even and k+1 when k is odd; the last pair is then incomplete.
    std::size_t k = in.size() / 2;
    // Length 5 gives k=2, which is even, so count is 2 and the trailing letter is dropped. Length
    // 7 gives k=3, which is odd, so count is 4 and the fourth byte stays zero because index 7 is
    // past the end.
    std::size_t count = (in.size() % 2 == 1 && k % 2 == 1) ? k + 1 : k;
    if (count == 0) return 0;
    out.assign(count, '\0');
    for (std::size_t i = 0; i < count; ++i) {
        if (2 * i + 1 >= in.size()) continue;
        int hi = static_cast<unsigned char>(in[2 * i]) - 'a';
        int lo = static_cast<unsigned char>(in[2 * i + 1]) - 'a';
        int v = hi * 16 + lo;
        // A pair whose value falls outside 0..255, such as one with a letter before "a" or a high
        // letter past "p", leaves the zero byte in place.
        if (v >= 0 && v <= 255) out[i] = static_cast<char>(v);
    }
    return 0;
}

std::string Ango_Str_Enc(const std::string& text_in, const std::string& key) {
    if (text_in.empty()) return {};
    std::string text = text_in;
    if (Lib_Variant() == LibVariant::Converter) {
        std::size_t have = U8_Len(text), want = U8_Len(key);
        // Padding counts characters, not bytes: a 2-character text with a 5-character key gets 3
        // spaces.
        if (have < want) text.append(want - have, ' ');
    }
    std::string bytes = Ansi_FromUtf8(text);
    Ango_Xor(bytes, key);
    std::string letters;
    (void)ByteToAscii36x2(letters, bytes);
    return letters;
}

std::string Ango_Str_Dec(const std::string& letters, const std::string& key) {
    if (letters.empty()) return {};
    std::string bytes;
    (void)ByteToAscii36y2(bytes, Ansi_FromUtf8(letters));
    Ango_Xor(bytes, key);
    // NULs are removed after conversion; they come from unfilled pairs and from any byte that
    // deciphers to zero.
    std::string text = strip_nul(Ansi_ToUtf8(bytes));
    return Lib_Variant() == LibVariant::Converter ? Str_Trim(text) : text;
}

std::string Str_ToAscii36x2(const std::string& text) {
    if (text.empty()) return {};
    std::string letters;
    (void)ByteToAscii36x2(letters, Ansi_FromUtf8(text));
    return letters;
}

std::string Str_FromAscii36y2(const std::string& letters) {
    if (letters.empty()) return {};
    std::string bytes;
    (void)ByteToAscii36y2(bytes, Ansi_FromUtf8(letters));
    return Ansi_ToUtf8(bytes);
}

void Ango_Xor36(std::string& data, const std::string& key) {
    std::string k = Str_ToAscii36x2(key);
    if (k.empty()) return;
    // There is no pad here: the stream is the key's letter form, twice the key's CP932 length, and
    // an empty key leaves the data unchanged.
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(data[i] ^ k[i % k.size()]);
}

} // namespace trv
