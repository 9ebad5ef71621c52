// Our byte-level route against iconv's JIS X 0213 converters on generated text
// that holds every defined code of JIS X 0213:2004 plane 1 (so every JIS X 0208
// row) and of the plane-2 rows that Shift_JIS-2004 can hold.
#include "shared/base/codepage.h"
#include "shared/jcode/char_records.h"
#include "shared/jcode/jcode.h"

#include <gtest/gtest.h>

#include <vector>

using namespace trv;

namespace {

std::string conv(std::string bytes, const std::string& target, std::string source) {
    Jcode_Conv(bytes, target, source);
    return bytes;
}

std::string iconv_or_empty(const std::string& in, const char* from, const char* to) {
    bool ok = false;
    std::string out = Iconv_Convert(in, from, to, &ok);
    return ok ? out : std::string();
}

// Every Shift_JIS-2004 code that iconv defines and that our normaliser leaves
// as it is (the full-width ASCII forms are the first intentional difference below).
const std::vector<std::string>& agreed_codes() {
    static const std::vector<std::string> codes = [] {
        std::vector<std::string> v;
        for (int plane = 1; plane <= 2; ++plane)
            for (int row = 1; row <= 94; ++row)
                for (int cell = 1; cell <= 94; ++cell) {
                    std::uint8_t s1, s2;
                    if (!jcode::Sjis_FromRowCell(plane, row, cell, s1, s2)) continue;
                    std::string code{static_cast<char>(s1), static_cast<char>(s2)};
                    if (iconv_or_empty(code, "SHIFT_JISX0213", "UTF-8").empty()) continue;
                    if (conv(code, "SJIS", "SJIS") != code) continue;  // normalised to ASCII
                    v.push_back(code);
                }
        return v;
    }();
    return codes;
}

// A few hundred kilobytes: all agreed codes ten times over in different
// orders, with ASCII words, half-width katakana and CR LF between runs.
std::string corpus() {
    const auto& codes = agreed_codes();
    const char* words[] = {"Mail ", "2026-12-13 ", "(test) ", "a+b=c; ", "x"};
    const char* kana[] = {"\xB1\xB2\xB3", "\xDE", "\xA1\xA2\xDF"};
    std::string s;
    for (std::size_t round = 0; round < 10; ++round) {
        std::size_t step = 1 + round * 2;  // odd steps visit every code
        for (std::size_t i = 0; i < codes.size(); ++i) {
            s += codes[(i * step + round * 101) % codes.size()];
            if (i % 7 == 6) s += words[(i / 7) % 5];
            if (i % 11 == 10) s += kana[(i / 11) % 3];
            if (i % 40 == 39) s += "\r\n";
        }
        s += "\r\n";
    }
    return s;
}

// iconv designates plane 1 by ESC $ B for JIS X 0208 characters and by
// ESC $ ( Q for those added in 2004; ours always by ESC $ ( O. Rewrites both to
// ESC $ ( O and drops designations of the set already in force.
std::string canonical_jis(const std::string& jis) {
    std::string out, current;
    for (std::size_t i = 0; i < jis.size();) {
        if (jis[i] == '\x1B') {
            std::size_t len = jis.compare(i + 1, 2, "$(") == 0 ? 4 : 3;
            std::string esc = jis.substr(i, len);
            if (esc == "\x1B$B" || esc == "\x1B$(Q") esc = "\x1B$(O";
            if (esc != current) out += esc;
            current = esc;
            i += len;
        } else {
            out += jis[i++];
        }
    }
    return out;
}

} // namespace

TEST(JcodeAgreement, GeneratedTextCoversEveryRow) {
    const auto& codes = agreed_codes();
    std::vector<bool> rows(2 * 95);
    for (const auto& c : codes) {
        auto rc = jcode::Sjis_ToRowCell(static_cast<std::uint8_t>(c[0]), static_cast<std::uint8_t>(c[1]));
        rows[(rc.plane - 1) * 95 + rc.row] = true;
    }
    for (int row : {1, 2, 3, 4, 5, 6, 7, 8, 16, 47, 48, 84, 13, 14, 15, 85, 94}) EXPECT_TRUE(rows[row]) << row;
    for (int row : {1, 3, 4, 5, 8, 12, 13, 14, 15, 78, 94}) EXPECT_TRUE(rows[95 + row]) << "plane 2 row " << row;
    EXPECT_GT(corpus().size(), 200000u);
}

TEST(JcodeAgreement, SjisEucJisSjisMatchesIconvByteForByte) {
    const std::string sjis = corpus();

    const std::string euc = conv(sjis, "EUC", "SJIS");
    const std::string iconv_euc = iconv_or_empty(sjis, "SHIFT_JISX0213", "EUC-JISX0213");
    ASSERT_FALSE(iconv_euc.empty());
    EXPECT_TRUE(euc == iconv_euc) << "SJIS -> EUC differs from iconv";

    const std::string jis = conv(euc, "JIS", "EUC");
    const std::string iconv_jis = iconv_or_empty(iconv_euc, "EUC-JISX0213", "ISO-2022-JP-3");
    ASSERT_FALSE(iconv_jis.empty());
    EXPECT_TRUE(jis == canonical_jis(iconv_jis)) << "EUC -> JIS differs from iconv beyond the escapes";

    EXPECT_TRUE(conv(jis, "SJIS", "JIS") == sjis) << "JIS -> SJIS does not give the text back";
    EXPECT_TRUE(conv(iconv_jis, "SJIS", "JIS") == sjis) << "iconv's JIS does not read back";
    EXPECT_TRUE(conv(iconv_euc, "SJIS", "EUC") == sjis);
}

// Where we differ from iconv on purpose. Each row is checked both ways, so
// the table stays true.
TEST(JcodeAgreement, IntentionalDifferences) {
    struct Diff {
        const char* what;
        std::string sjis;
        const char* target;
        std::string ours;
        std::string iconv;  // iconv's answer; empty when iconv refuses the text
        const char* reason;
    } diffs[] = {
        {"full-width letter", "\x82\x60", "EUC", "A", "\xA3\xC1",
         "the normaliser turns full-width ASCII forms into ASCII"},
        {"full-width at sign", "\x81\x97", "EUC", "@", "\xA1\xF7", "the same normaliser table"},
        {"byte 0x5C", "\\", "EUC", "\\", "",
         "one-byte codes pass as ASCII; iconv reads 0x5C as the yen sign, which EUC-JISX0213 lacks"},
        {"byte 0x7E", "~", "EUC", "~", "", "as 0x5C: iconv reads the overline"},
        {"JIS X 0208 kanji", "\x88\x9F", "JIS", "\x1B$(O0!\x1B(B", "\x1B$B0!\x1B(B",
         "plane 1 is always designated by ESC $ ( O"},
        {"kanji added in 2004", "\x87\x9F", "JIS", "\x1B$(O.!\x1B(B", "\x1B$(Q.!\x1B(B",
         "the same: no ESC $ ( Q is written"},
    };
    for (const auto& d : diffs) {
        // A named "SJIS" source to "JIS" takes the code-page route; a detected one the byte-level route.
        const bool jis = std::string(d.target) == "JIS";
        EXPECT_EQ(conv(d.sjis, d.target, jis ? "" : "SJIS"), d.ours) << d.what;
        const char* to = jis ? "ISO-2022-JP-3" : "EUC-JISX0213";
        EXPECT_EQ(iconv_or_empty(d.sjis, "SHIFT_JISX0213", to), d.iconv) << d.what << ": " << d.reason;
    }
}
