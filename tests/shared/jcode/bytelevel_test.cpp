#include "shared/jcode/char_records.h"
#include "shared/jcode/jcode.h"

#include <gtest/gtest.h>

#include <set>

using namespace trv;
using namespace trv::jcode;

namespace {
std::string conv(std::string bytes, const std::string& target, std::string source) {
    Jcode_Conv(bytes, target, source);
    return bytes;
}
} // namespace

TEST(JcodeRowCell, ArithmeticIsABijectionOverEveryCodableRow) {
    std::set<int> seen;
    int codes = 0;
    for (int plane = 1; plane <= 2; ++plane)
        for (int row = 1; row <= 94; ++row)
            for (int cell = 1; cell <= 94; ++cell) {
                std::uint8_t s1 = 0, s2 = 0;
                if (!Sjis_FromRowCell(plane, row, cell, s1, s2)) {
                    EXPECT_EQ(plane, 2) << row;  // only some plane-2 rows have no code
                    continue;
                }
                ++codes;
                EXPECT_TRUE(seen.insert(s1 << 8 | s2).second) << plane << "-" << row << "-" << cell;
                RowCell rc = Sjis_ToRowCell(s1, s2);
                EXPECT_EQ(rc.plane, plane);
                EXPECT_EQ(rc.row, row);
                EXPECT_EQ(rc.cell, cell);
            }
    // 94 x 94 plane-1 codes and 26 plane-2 rows: every lead 0x81-0x9F, 0xE0-0xFC x 188 trails.
    EXPECT_EQ(codes, 94 * 94 + 26 * 94);
    EXPECT_EQ(codes, (0x9F - 0x81 + 1 + 0xFC - 0xE0 + 1) * 188);
}

TEST(JcodeRowCell, KnownCodes) {
    struct Case {
        std::uint8_t s1, s2;
        int plane, row, cell;
    } cases[] = {
        {0x81, 0x40, 1, 1, 1},   {0x88, 0x9F, 1, 16, 1},  {0x98, 0x9F, 1, 48, 1},   // 亜, 弌
        {0xEF, 0xFC, 1, 94, 94}, {0xF0, 0x40, 2, 1, 1},   {0xF0, 0x9F, 2, 8, 1},
        {0xF2, 0x9F, 2, 12, 1},  {0xF4, 0x40, 2, 15, 1},  {0xF4, 0x9F, 2, 78, 1},  {0xFC, 0xFC, 2, 94, 94},
    };
    for (const auto& c : cases) {
        RowCell rc = Sjis_ToRowCell(c.s1, c.s2);
        EXPECT_EQ(rc.plane, c.plane) << std::hex << int(c.s1) << int(c.s2);
        EXPECT_EQ(rc.row, c.row) << std::hex << int(c.s1) << int(c.s2);
        EXPECT_EQ(rc.cell, c.cell) << std::hex << int(c.s1) << int(c.s2);
    }
    EXPECT_EQ(Sjis_ToRowCell(0x81, 0x7F).plane, 0);  // 0x7F is no trail
    EXPECT_EQ(Sjis_ToRowCell(0x81, 0xFD).plane, 0);
    std::uint8_t s1, s2;
    EXPECT_FALSE(Sjis_FromRowCell(2, 2, 1, s1, s2));  // plane-2 row 2 has no Shift_JIS-2004 code
}

// The byte-level route on small inputs: each case names what it shows.
struct ConvCase {
    const char* what;
    const char* source;
    const char* target;
    std::string in, out;
};

class JcodeConvTable : public ::testing::TestWithParam<ConvCase> {};

TEST_P(JcodeConvTable, Converts) {
    const auto& c = GetParam();
    EXPECT_EQ(conv(c.in, c.target, c.source), c.out) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, JcodeConvTable,
    ::testing::Values(
        // The normaliser: full-width Latin letters, digits and listed symbols become ASCII.
        ConvCase{"full-width letters", "EUC", "SJIS", "\xA3\xC1\xA3\xE2\xA3\xB1\xA1\xF7\xA1\xCA\xA2\xB1", "Ab1@(-"},
        ConvCase{"ideographic space stays", "EUC", "SJIS", "\xA1\xA1", "\x81\x40"},
        // A line break ends a JIS two-byte run even without ESC ( B.
        ConvCase{"JIS line break in kanji run", "JIS", "SJIS", "\x1B$B4A;z\r\nab", "\x8A\xBF\x8E\x9A\r\nab"},
        ConvCase{"JIS 1978 and 1990 sets", "JIS", "EUC", "\x1B$@4A\x1B&@\x1B$B;z\x1B(B", "\xB4\xC1\xBB\xFA"},
        ConvCase{"JIS X 0212 passes as plane 2", "JIS", "EUC", "\x1B$(D\"/\x1B(B", "\x8F\xA2\xAF"},
        ConvCase{"JIS X 0213 escapes", "JIS", "SJIS", "\x1B$(O-!\x1B$(P!!\x1B$(Q.!", "\x87\x40\xF0\x40\x87\x9F"},
        ConvCase{"unknown escape falls back to ASCII", "JIS", "SJIS", "\x1B$B4A\x1B$A4A", "\x8A\xBF" "4A"},
        ConvCase{"JIS Roman is written as ASCII", "JIS", "SJIS", "\x1B(Jab\\\x1B(B", "ab\\"},
        ConvCase{"half a JIS code before a break is dropped", "JIS", "SJIS", "\x1B$B4\nx", "\nx"},
        // Plane 2 of JIS X 0213 survives both ways.
        ConvCase{"SJIS plane 2 to EUC", "SJIS", "EUC", "\xF0\x40\xFC\xFC", "\x8F\xA1\xA1\x8F\xFE\xFE"},
        ConvCase{"EUC plane 2 to SJIS", "EUC", "SJIS", "\x8F\xA1\xA1\x8F\xFE\xFE", "\xF0\x40\xFC\xFC"},
        ConvCase{"plane-2 row without a SJIS code is skipped", "EUC", "SJIS", "a\x8F\xA2\xA1z", "az"},
        ConvCase{"auto-detected SJIS to JIS takes the X 0213 escapes", "", "JIS", "\x88\x9F" "a\xF0\x40",
                 "\x1B$(O0!\x1B(Ba\x1B$(P!!\x1B(B"},
        // Half-width katakana survive SJIS -> EUC -> JIS -> SJIS.
        ConvCase{"kana SJIS to EUC", "SJIS", "EUC", "\xB1\xDF", "\x8E\xB1\x8E\xDF"},
        ConvCase{"kana EUC to JIS", "EUC", "JIS", "\x8E\xB1x\x8E\xDF", "\x1B(I1\x1B(Bx\x1B(I_\x1B(B"},
        ConvCase{"kana JIS to SJIS", "JIS", "SJIS", "\x1B(I1_\x1B(Bx", "\xB1\xDFx"},
        // Bad and cut input: nothing is read or written outside the arrays.
        ConvCase{"SJIS lead without trail", "SJIS", "EUC", "a\x81", "a"},
        ConvCase{"SJIS lead with a bad trail keeps the next byte", "SJIS", "EUC", "\x81 a", " a"},
        ConvCase{"EUC lead with a bad second byte", "EUC", "SJIS", "\xB0" "A\x8F\xA1", "A"},
        ConvCase{"EUC shift without a kana byte", "EUC", "SJIS", "\x8E" "a\x8E", "a"},
        ConvCase{"JIS escape cut by the end", "JIS", "SJIS", "ab\x1B$", "ab"},
        // Names outside the three: records taken as they are; an unknown target changes nothing.
        ConvCase{"raw records", "REC", "SJIS", std::string("\x7E\x01\x30\x21" "junk\x7E\x00\x00" "A", 12), "\x88\x9F" "A"},
        ConvCase{"unknown target", "SJIS", "KOI8", "\x88\x9F", "\x88\x9F"},
        ConvCase{"one byte, detected", "", "EUC", "a", "a"},
        ConvCase{"UTF-8 source to EUC", "UTF8", "EUC", "\xE6\xBC\xA2x", "\xB4\xC1x"},
        ConvCase{"UTF-8 source to SJIS drops bad bytes", "UTF8", "SJIS", "\xE6\xBC\xA2\xFFx", "\x8A\xBFx"},
        ConvCase{"SJIS to native text", "SJIS", "VBS", "\x8A\xBF\xB1", "漢ｱ"},
        ConvCase{"SJIS to JIS through the code page", "SJIS", "JIS", "\x8A\xBF\xB1",
                 "\x1B$B4A\x1B(I1\x1B(B"}));

TEST(JcodeConv, ReportsTheSourceUsed) {
    std::string bytes = "\xB4\xC1\xBB\xFA\xA4\xCE\xA5\xC6\xA5\xB9\xA5\xC8";  // EUC
    std::string source;
    EXPECT_EQ(Jcode_Conv(bytes, "SJIS", source), "EUC");
    EXPECT_EQ(source, "EUC");
    std::string utf = "abc";
    std::string s2 = "UTF8";
    EXPECT_EQ(Jcode_Conv(utf, "SJIS", s2), "");  // a platform route
}

TEST(JcodeConv, RecordsSurviveEveryChunkBoundary) {
    // Long enough for several rounds of the chunked driver; odd sizes put a
    // two-byte code across every boundary position.
    std::string sjis;
    for (int i = 0; i < 5000; ++i) sjis += (i % 3 == 0) ? std::string("\x8A\xBF") : (i % 3 == 1) ? "x" : "\xB1";
    std::string euc = conv(sjis, "EUC", "SJIS");
    std::string jis = conv(euc, "JIS", "EUC");
    EXPECT_EQ(conv(jis, "SJIS", "JIS"), sjis);
    EXPECT_EQ(conv(sjis, "SJIS", "SJIS"), sjis);
}

namespace {
// Every byte pair (all codes, cut pairs, leads before one-byte codes, runs
// that switch sets at every character), random bytes, and a lead as the very
// last byte.
std::string every_code_text() {
    std::string bytes;
    for (int c = 0; c < 256; ++c)
        for (int t = 0; t < 256; ++t) bytes += {static_cast<char>(c), static_cast<char>(t)};
    unsigned x = 1;
    for (int i = 0; i < 100000; ++i) bytes += static_cast<char>((x = x * 1103515245u + 12345u) >> 16);
    bytes += '\x81';
    return bytes;
}

// The staged route each direct route stands for.
std::string staged(DirectRoute r, std::string_view in) {
    if (r == DirectRoute::SjisToJis50221) return Sjis_To_Jis_Cp50221_Stages(in);
    std::string out;
    EXPECT_TRUE(ByteLevel_Convert_Records(in, "SJIS", r == DirectRoute::SjisToEuc ? "EUC" : "JIS", out));
    return out;
}

// What the callers reach: the byte-level route, or Jcode_Conv with a named source for 50221.
std::string public_route(DirectRoute r, std::string in) {
    if (r == DirectRoute::SjisToJis50221) return conv(in, "JIS", "SJIS");
    std::string out;
    EXPECT_TRUE(ByteLevel_Convert(in, "SJIS", r == DirectRoute::SjisToEuc ? "EUC" : "JIS", out));
    return out;
}

// The same input given to Direct_Step with only the least room, so units fall
// on every boundary.
std::string in_small_steps(DirectRoute r, std::string_view in) {
    std::string out;
    std::uint8_t buf[kDirectMinRoom];
    DirectState st;
    while (!st.done) {
        std::size_t m = Direct_Step(r, reinterpret_cast<const std::uint8_t*>(in.data()), in.size(), st, buf, sizeof buf);
        out.append(reinterpret_cast<const char*>(buf), m);
    }
    return out;
}

class DirectRoutes : public ::testing::TestWithParam<DirectRoute> {};
} // namespace

TEST_P(DirectRoutes, GiveTheStagedRoutesBytesForEveryCode) {
    const DirectRoute r = GetParam();
    ASSERT_TRUE(Direct_Available(r));
    const std::string bytes = every_code_text();
    const std::string expected = staged(r, bytes);
    EXPECT_GT(expected.size(), 100000u);
    EXPECT_TRUE(public_route(r, bytes) == expected);
    EXPECT_TRUE(in_small_steps(r, bytes) == expected);
    // Short inputs, including the ones the code page passes through untouched (pure ASCII).
    const std::string shorts[] = {"",     "A",      "\x1B",      "a\\b~", "\x81",     "\xB1\xB2",  "\x82\xA0z",
                                  "\x8A", "\xFA\x40", "\x87\x40\xB1", "\xF0\x40", "\x82\x60" "A", "\x81\x0A\x0A"};
    for (const auto& s : shorts) {
        EXPECT_EQ(public_route(r, s), staged(r, s)) << testing::PrintToString(s);
        EXPECT_EQ(in_small_steps(r, s), staged(r, s)) << testing::PrintToString(s);
    }
}

INSTANTIATE_TEST_SUITE_P(JcodeConv, DirectRoutes,
                         ::testing::Values(DirectRoute::SjisToEuc, DirectRoute::SjisToJis, DirectRoute::SjisToJis50221),
                         [](const auto& info) {
                             switch (info.param) {
                             case DirectRoute::SjisToEuc: return std::string("SjisToEuc");
                             case DirectRoute::SjisToJis: return std::string("SjisToJis");
                             default: return std::string("SjisToJis50221");
                             }
                         });

TEST(JcodeChk, GuessesFromEscapesAndByteCounts) {
    struct Case {
        std::string bytes;
        const char* expected;
    } cases[] = {
        {"a", ""},
        {"", ""},
        {"ab", "SJIS"},
        {"xx\x1B$B4A", "JIS"},
        {"\x1B~", "EUC"},
        {"\x1B%/0", "SJIS"},
        {"\x1B%G\x1B$B", "JIS"},           // other ESC % sequences are passed over
        {"\xB4\xC1\xBB\xFA\x8E\xB1", "EUC"},
        {"\x8A\xBF\x8E\x9A", "SJIS"},
        {std::string(2001, 'a') + "\x1B$B", "SJIS"},  // only the first 2001 bytes count
    };
    for (const auto& c : cases) EXPECT_EQ(Jcode_Chk(c.bytes), c.expected) << c.bytes;
}
