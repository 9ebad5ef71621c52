/*
 * Tests two Base64 codecs. The first is the C-style pair base64_encode and base64_decode with the
 * standard alphabet, beside base64b_*, whose alphabet uses '*', '-' and '.' where the standard one
 * has '+', '/' and '='. The second is trv::Base64_*, which has a wide path and a portable path.
 * The decoders rewrite their input in place, so the decode helper works on a copy and can hand
 * that copy back. The tests cover known vectors, every byte value, the separation of the two
 * alphabets, padding and byte counts, line breaks and reads past the given length. They also check
 * that the two trv paths agree on random and damaged input.
 */
#include "base64.h"
#include "m5102.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using Codec = int32_t (*)(char*, const unsigned char*, int32_t);
using Decoder = int32_t (*)(unsigned char*, unsigned char*, int32_t);

std::string encode(Codec f, const std::string& in) {
    // Four characters per started group of three bytes; for example 4 bytes need (4+2)/3*4 = 8.
    std::string out((in.size() + 2) / 3 * 4, '#');
    f(out.data(), reinterpret_cast<const unsigned char*>(in.data()), static_cast<int32_t>(in.size()));
    return out;
}

// Decodes a copy of `text`; `after` receives the input buffer as the decoder left it.
std::string decode(Decoder f, const std::string& text, std::string* after = nullptr) {
    std::string in = text;
    // Three bytes per started group of four characters, so unpadded text fits: "YWJjY" (5) gets
    // room for 6.
    std::string out((text.size() + 3) / 4 * 3, '\0');
    int32_t n = f(reinterpret_cast<unsigned char*>(out.data()), reinterpret_cast<unsigned char*>(in.data()),
                  static_cast<int32_t>(in.size()));
    if (after) *after = in;
    EXPECT_GE(n, 0);
    // The returned count must lie within the room that was given.
    EXPECT_LE(static_cast<std::size_t>(n), out.size());
    return out.substr(0, static_cast<std::size_t>(n));
}

// One input with its expected text in the standard alphabet and in the variant alphabet.
struct Vector {
    std::string plain, standard, variant;
};

// RFC 4648 section 10, plus the characters where the alphabets differ.
const Vector kVectors[] = {
    {"", "", ""},
    {"f", "Zg==", "Zg.."},
    {"fo", "Zm8=", "Zm8."},
    {"foo", "Zm9v", "Zm9v"},
    {"foob", "Zm9vYg==", "Zm9vYg.."},
    {"fooba", "Zm9vYmE=", "Zm9vYmE."},
    {"foobar", "Zm9vYmFy", "Zm9vYmFy"},
    {"abc", "YWJj", "YWJj"},
    {"ab", "YWI=", "YWI."},
    {"a", "YQ==", "YQ.."},
    {"\xFB\xFF", "+/8=", "*-8."},
    {std::string("\0\0\0", 3), "AAAA", "AAAA"},
    {"\xFF\xFF\xFF", "////", "----"},
};

} // namespace

TEST(Base64, VectorsInBothAlphabetsRoundTrip) {
    for (const auto& v : kVectors) {
        EXPECT_EQ(encode(base64_encode, v.plain), v.standard) << v.plain;
        EXPECT_EQ(encode(base64b_encode, v.plain), v.variant) << v.plain;
        EXPECT_EQ(decode(base64_decode, v.standard), v.plain) << v.standard;
        EXPECT_EQ(decode(base64b_decode, v.variant), v.plain) << v.variant;
    }
}

TEST(Base64, EveryByteValueRoundTripsAtEveryLength) {
    std::string all;
    for (int i = 0; i < 256; ++i) all += static_cast<char>(i);
    // Lengths 1 to 5 cover every remainder mod 3; each part takes the top bytes of all, so the 256
    // case includes every value 0..255.
    for (std::size_t len : {1u, 2u, 3u, 4u, 5u, 255u, 256u}) {
        std::string part = all.substr(256 - len);
        EXPECT_EQ(decode(base64_decode, encode(base64_encode, part)), part) << len;
        EXPECT_EQ(decode(base64b_decode, encode(base64b_encode, part)), part) << len;
    }
}

TEST(Base64, AlphabetsDoNotMix) {
    // A standard text read by the variant decoder keeps "+" and "/" as their bytes.
    EXPECT_NE(decode(base64b_decode, "+/8="), "\xFB\xFF");
    // In the same way, the standard decoder does not read the variant's '*', '-' and '.' as '+',
    // '/' and '='.
    EXPECT_NE(decode(base64_decode, "*-8."), "\xFB\xFF");
}

TEST(Base64, DecodeRewritesItsInputUpToThePad) {
    std::string after;
    EXPECT_EQ(decode(base64_decode, "YWI=", &after), "ab");
    EXPECT_EQ(after, std::string("\x18\x16\x08=", 4)) << "values 24, 22, 8 and the unchanged pad";
    EXPECT_EQ(decode(base64b_decode, "YWI.", &after), "ab");
    EXPECT_EQ(after, std::string("\x18\x16\x08.", 4));
    // Characters after the pad are not touched.
    EXPECT_EQ(decode(base64_decode, "YQ==YWJj", &after), "a");
    EXPECT_EQ(after.substr(2), "==YWJj");
}

TEST(Base64, CountFollowsTheCharactersBeforeThePad) {
    struct Case {
        std::string text;
        std::size_t bytes;
    };
    // Without a pad the count follows the characters: "YWJjYQ" gives 3+1 bytes, a trailing lone
    // "Y" still gives one, and "=" alone gives none.
    const Case cases[] = {{"YWJj", 3}, {"YWI=", 2}, {"YQ==", 1}, {"YWJjYQ", 4}, {"YWJjY", 4}, {"Y", 1}, {"=", 0}};
    for (const auto& c : cases) EXPECT_EQ(decode(base64_decode, c.text).size(), c.bytes) << c.text;
}

TEST(Base64, LineBreaksAreNotSkipped) {
    const std::string plain = "The quick brown fox jumps";
    std::string text = encode(base64_encode, plain);
    EXPECT_EQ(decode(base64_decode, text), plain);
    // A CR LF after the first two groups is not skipped, so the result differs, but the six bytes
    // before it still decode.
    std::string broken = text.substr(0, 8) + "\r\n" + text.substr(8);
    std::string got = decode(base64_decode, broken);
    EXPECT_NE(got, plain);
    EXPECT_EQ(got.substr(0, 6), plain.substr(0, 6)) << "the groups before the break still decode";
}

TEST(Base64, UnpaddedTailReadsNothingPastTheInput) {
    // "YWI" has no pad: the last group's fourth value is missing and counts as 0.
    std::string in = "YWIx";
    unsigned char out[3] = {0, 0, 0};
    // The length 3 excludes the 'x' in the buffer; the decoder must stop there and treat the
    // missing fourth value as 0.
    int32_t n = base64_decode(out, reinterpret_cast<unsigned char*>(in.data()), 3);
    EXPECT_EQ(n, 2);
    EXPECT_EQ(out[0], 'a');
    EXPECT_EQ(out[1], 'b');
    EXPECT_EQ(in[3], 'x') << "beyond the length nothing is rewritten";
}

namespace {

// Runs both codec paths over the same input and compares every byte they leave.
struct BothPaths {
    std::string encoded_wide, encoded_portable;
    std::string decoded_wide, decoded_portable, input_wide, input_portable;
};

// Encodes and decodes once on the wide path and once after Base64_Wide_Disable(true), keeping each
// path's output and rewritten input; it ends by re-enabling the wide path so later tests do not
// run on the portable one.
BothPaths run_both(const std::string& bytes, const std::string& text, trv::B64 a) {
    BothPaths r;
    for (bool portable : {false, true}) {
        trv::Base64_Wide_Disable(portable);
        std::string enc(trv::Base64_EncodedLen(bytes.size()), '#');
        trv::Base64_Encode(enc.data(), reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), a);
        std::string in = text;
        std::string out(trv::Base64_DecodeRoom(text.size()), '#');
        std::size_t n = trv::Base64_Decode(reinterpret_cast<std::uint8_t*>(out.data()),
                                           reinterpret_cast<std::uint8_t*>(in.data()), in.size(), a);
        // Keeps only the count that Base64_Decode returned out of the DecodeRoom bytes.
        out.resize(n);
        (portable ? r.encoded_portable : r.encoded_wide) = enc;
        (portable ? r.decoded_portable : r.decoded_wide) = out;
        (portable ? r.input_portable : r.input_wide) = in;
    }
    trv::Base64_Wide_Disable(false);
    return r;
}

} // namespace

TEST(Base64, WideAndPortablePathsAgree) {
    std::uint32_t seed = 12345;
    // A linear congruential generator with a fixed seed, so every run sees the same 300 inputs; it
    // returns the top 16 bits of the state.
    auto next = [&] { return seed = seed * 1103515245u + 12345u, seed >> 16; };
    for (int round = 0; round < 300; ++round) {
        // Lengths 0 to 699, so many remainders mod 3 and empty inputs occur.
        const std::size_t len = next() % 700;
        std::string bytes(len, '\0');
        for (auto& c : bytes) c = static_cast<char>(next());
        for (trv::B64 a : {trv::B64::Standard, trv::B64::Variant}) {
            std::string text(trv::Base64_EncodedLen(len), '\0');
            trv::Base64_Encode(text.data(), reinterpret_cast<const std::uint8_t*>(bytes.data()), len, a);
            // Now and then a stray byte (a line break, a high byte, the other alphabet's character).
            if (!text.empty() && round % 3 == 0) text[next() % text.size()] = "\r\n\xC0+/*-"[next() % 7];
            BothPaths r = run_both(bytes, text, a);
            EXPECT_EQ(r.encoded_wide, r.encoded_portable) << round;
            EXPECT_EQ(r.decoded_wide, r.decoded_portable) << round;
            // Compares how each path rewrote its copy of the input in place.
            EXPECT_EQ(r.input_wide, r.input_portable) << round;
            // Rounds with a stray character only have to agree; all other rounds must also decode
            // back to the original bytes.
            if (round % 3 != 0) {
                EXPECT_EQ(r.decoded_wide, bytes) << round;
            }
        }
    }
}
