/*
 * Checks the Ango cipher helpers: a 128-byte pad, an XOR keystream made from the key that repeats
 * every 128 bytes, a text form of two letters per byte, and string encryption. The string
 * encryption pads and trims differently under the Mailer library variant. The variant is set
 * globally and reset within its test, so later tests see the default again.
 */
#include "shared/base/cipher.h"
#include "shared/base/codepage.h"
#include "shared/base/variant.h"

#include <gtest/gtest.h>

using namespace trv;

namespace {
// Multiplying by 37, an odd number, steps through all 256 byte values in turn, so the 300-byte
// data holds every byte value.
std::string all_bytes(std::size_t n) {
    std::string s(n, '\0');
    for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 37 + 11) & 0xFF);
    return s;
}
} // namespace

TEST(Cipher, PadIsOneConstantOfDigitsAndLowerCaseLetters) {
    const std::string& pad = Ango_Pad();
    ASSERT_EQ(pad.size(), 128u);
    for (char c : pad) EXPECT_TRUE((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z')) << c;
}

TEST(Cipher, XorTwiceRestoresAndStreamRepeatsEvery128Bytes) {
    for (const std::string key : {"", "velbor8", "日本語キー", "k"}) {
        std::string data = all_bytes(300);
        std::string x = data;
        Ango_Xor(x, key);
        EXPECT_NE(x, data) << key;
        // Byte i and byte i+128 of equal data are XORed with the same stream byte.
        std::string zeros(256, '\0');
        // XORing zeros gives back the stream itself, so these checks read the keystream directly.
        Ango_Xor(zeros, key);
        EXPECT_EQ(zeros.substr(0, 128), zeros.substr(128)) << key;
        EXPECT_EQ(zeros.substr(0, 128), Ango_KeyStream(key)) << key;
        Ango_Xor(x, key);
        EXPECT_EQ(x, data) << key;
    }
    std::string zeros(128, '\0');
    Ango_Xor(zeros, "");
    EXPECT_EQ(zeros, Ango_Pad()) << "an empty key uses the pad alone";
    std::string empty;
    Ango_Xor(empty, "velbor8");
    EXPECT_TRUE(empty.empty());
}

TEST(Cipher, LetterFormKnownAnswersAndOddLengths) {
    std::string out;
    EXPECT_EQ(ByteToAscii36x2(out, std::string("\x00\xff\x4a", 3)), 0);
    // Three bytes give six letters, two per byte.
    EXPECT_EQ(out, "aappek");
    EXPECT_EQ(Str_ToAscii36x2(""), "");

    struct Case {
        std::string letters;
        std::string bytes;
    } cases[] = {
        {"aappek", std::string("\x00\xff\x4a", 3)},
        {"ek", "J"},
        {"e", "unchanged"},              // 0.5 rounds to 0: output untouched
        {"ekb", std::string("J\0", 2)}, // 1.5 rounds to 2: the missing half pair gives a zero byte
        {"ekekb", "JJ"},                 // 2.5 rounds to 2
        {"zz", std::string(1, '\0')},    // out of range gives a zero byte
    };
    for (const auto& c : cases) {
        out = "unchanged";
        // Letters are read in pairs. The number of pairs is the letter count halved and rounded
        // half to even: 1 letter gives 0 pairs, 3 give 2, and 5 give 2.
        EXPECT_EQ(ByteToAscii36y2(out, c.letters), 0);
        EXPECT_EQ(out, c.bytes) << c.letters;
    }
    // Multi-byte text goes through the letter form and back unchanged.
    EXPECT_EQ(Str_FromAscii36y2(Str_ToAscii36x2("日本 abc")), "日本 abc");
}

TEST(Cipher, EncipheredStringPadsByCharactersAndCountsBytes) {
    const std::string key = "velbor8";
    struct Case {
        std::string text;
        std::size_t letters;
        std::string back;
    } cases[] = {
        {"ab", 14, "ab"},                 // padded to 7 characters
        {"  ab  ", 14, "ab"},             // outer spaces do not survive
        {"全角字", 20, "全角字"},         // 3 characters = 6 bytes, + 4 spaces = 10 bytes
        {"password123", 22, "password123"},
        {"", 0, ""},
    };
    for (const auto& c : cases) {
        std::string enc = Ango_Str_Enc(c.text, key);
        // Each byte of the padded text gives two letters. Seven bytes give 14, and "password123",
        // 11 bytes with nothing to pad, gives 22.
        EXPECT_EQ(enc.size(), c.letters) << c.text;
        EXPECT_EQ(enc.find_first_not_of("abcdefghijklmnop"), std::string::npos) << enc;
        EXPECT_EQ(Ango_Str_Dec(enc, key), c.back) << c.text;
    }
    EXPECT_EQ(Ango_Str_Dec("", key), "");
    EXPECT_NE(Ango_Str_Dec(Ango_Str_Enc("secret", key), "other"), "secret");
}

TEST(Cipher, MailSenderFormNeitherPadsNorTrimsAndReadsConverterStrings) {
    const std::string key = "velbor8";
    std::string conv = Ango_Str_Enc("ab", key);
    // The variant is global state, so everything between Set and Reset runs in the Mailer form.
    // Reset comes before the checks below.
    Lib_Variant_Set(LibVariant::Mailer);
    std::string mail = Ango_Str_Enc("ab", key);
    std::string conv_read_by_mailer = Ango_Str_Dec(conv, key);
    Lib_Variant_Reset();
    // Two bytes with no padding give four letters.
    EXPECT_EQ(mail.size(), 4u);
    // The Mailer form does not trim, so the converter's padding comes back: "ab" followed by five
    // spaces.
    EXPECT_EQ(conv_read_by_mailer, "ab     ");
    EXPECT_EQ(Ango_Str_Dec(mail, key), "ab");
}

TEST(Cipher, Xor36UsesTheLetterFormOfTheKey) {
    std::string data(10, '\0');
    Ango_Xor36(data, "J");  // letter form "ek"
    EXPECT_EQ(data, "ekekekekek");
    // Applying the same key again restores the zeros.
    Ango_Xor36(data, "J");
    EXPECT_EQ(data, std::string(10, '\0'));
}
