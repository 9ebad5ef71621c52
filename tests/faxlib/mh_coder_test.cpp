// Modified Huffman line coder: exact bits of the simple lines, page ends, and
// every run length of both colours decoded back by libtiff and by a strict
// T.4 reader.
#include <gtest/gtest.h>

#include <map>
#include <tiffio.h>

#include "faxlib/fax_io.h"
#include "faxlib/mh_coder.h"
#include "faxlib/mh_tables.h"
#include "fax_test_util.h"
#include "test_util.h"

using namespace trv::fax;
using fax_test::Bitmap;
using Bytes = std::vector<uint8_t>;

namespace {

// The page's MH strip as a bit string in stream order ('0'/'1').
std::string Bits(const Bytes& strip) {
    std::string s;
    for (uint8_t b : strip)
        for (int i = 0; i < 8; ++i) s += ((b >> i) & 1) ? '1' : '0'; // FillOrder 2: first bit is bit 0
    return s;
}

Bytes CodePage(const Bitmap& page) {
    MhCoder coder;
    coder.BeginPage();
    Bytes strip, area(MhCoder::kLineArea);
    for (uint32_t y = 0; y < page.h; ++y) {
        const size_t n = coder.CodeLine(page.Row(y), int(page.w), area.data());
        strip.insert(strip.end(), area.begin(), area.begin() + long(n));
    }
    const size_t n = coder.EndPage(area.data());
    strip.insert(strip.end(), area.begin(), area.begin() + long(n));
    return strip;
}

// Decodes an MH strip with libtiff.
Bitmap Decode(const Bytes& strip, uint32_t w, uint32_t h, const std::string& path) {
    TIFF* t = TIFFOpen(path.c_str(), "w");
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, w);
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, h);
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 1);
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 1);
    TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_CCITTFAX3);
    TIFFSetField(t, TIFFTAG_GROUP3OPTIONS, 0);
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE);
    TIFFSetField(t, TIFFTAG_FILLORDER, FILLORDER_LSB2MSB);
    TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, h);
    TIFFWriteRawStrip(t, 0, const_cast<uint8_t*>(strip.data()), tmsize_t(strip.size()));
    TIFFClose(t);
    std::vector<fax_test::OutPage> pages;
    EXPECT_TRUE(fax_test::ReadTiff(path, pages));
    return pages.empty() ? Bitmap() : pages[0].image;
}

const std::string kEol = "000000000001";
const std::string kRtc = kEol + kEol + kEol + kEol + kEol + kEol;

// A strict T.4 reader of an MH strip (FillOrder 2), as a fax receiver checks
// it: each line starts with an EOL; a run is at most one make-up code and then
// its terminating code; runs alternate from white and fill exactly `w` dots;
// RTC and zero fill end the page. libtiff's reader is lenient (it takes
// several make-up codes in a row), so it cannot tell a stream receivers refuse.
// The codes come from the library's tables, which libtiff checks below.
struct StrictResult {
    Bitmap page;
    std::string error; // empty when the strip is sound
};

StrictResult StrictDecode(const Bytes& strip, uint32_t w, uint32_t h) {
    struct Code {
        int run;
        bool makeup;
    };
    std::map<std::pair<int, uint32_t>, Code> codes[2]; // (length, bits) per colour
    for (int c = 0; c < 2; ++c) {
        for (int n = 0; n < 64; ++n) {
            const MhCode& m = Mh_Terminating(c, n);
            codes[c][{m.len, m.bits}] = {n, false};
        }
        for (int n = 64; n <= kMhMaxMakeUp; n += 64) {
            const MhCode& m = Mh_MakeUp(c, n);
            codes[c][{m.len, m.bits}] = {n, true};
        }
    }
    StrictResult r{Bitmap(w, h), {}};
    size_t pos = 0;
    const size_t total = strip.size() * 8;
    auto bit = [&](uint32_t& v) {
        if (pos >= total) return false;
        v = (v << 1) | ((strip[pos / 8] >> (pos % 8)) & 1);
        ++pos;
        return true;
    };
    auto eol = [&] {
        uint32_t v = 0;
        for (int i = 0; i < 12; ++i)
            if (!bit(v)) return false;
        return v == 1;
    };
    for (uint32_t y = 0; y < h; ++y) {
        const std::string at = "line " + std::to_string(y) + ": ";
        if (!eol()) return {r.page, at + "no EOL"};
        uint32_t x = 0;
        int colour = 0;
        bool after_makeup = false;
        while (true) {
            uint32_t v = 0;
            int len = 0;
            const Code* code = nullptr;
            while (!code && len < 13) {
                if (!bit(v)) return {r.page, at + "strip ends inside a run"};
                const auto it = codes[colour].find({++len, v});
                if (it != codes[colour].end()) code = &it->second;
            }
            if (!code) return {r.page, at + "no code of its colour"};
            if (code->makeup && after_makeup) return {r.page, at + "two make-up codes in a row"};
            if (x + uint32_t(code->run) > w) return {r.page, at + "runs longer than the line"};
            for (int i = 0; i < code->run; ++i, ++x)
                if (colour) r.page.Set(x, y);
            after_makeup = code->makeup;
            if (after_makeup) continue;
            if (x == w) break;
            colour ^= 1;
        }
    }
    for (int i = 0; i < 6; ++i)
        if (!eol()) return {r.page, "no RTC"};
    if (total - pos >= 8) return {r.page, "bytes after RTC"};
    while (pos < total) {
        uint32_t v = 0;
        (void)bit(v);
        if (v) return {r.page, "fill after RTC is not zero"};
    }
    return r;
}

} // namespace

TEST(MhCoder, CodesSimpleLinesBitForBit) {
    struct Case {
        const char* name;
        uint32_t width;
        std::vector<std::pair<int, int>> black; // [from, to) spans
        std::string code;                       // the line's bits after its EOL
    };
    const Case cases[] = {
        {"all white: make-up 1728, terminating 0", 1728, {}, "010011011" "00110101"},
        {"starts black: white run 0 first", 1728, {{0, 1}}, "00110101" "010" "011000" "00110100"}, // W1727 = 1664 + 63
        {"black 64: make-up and terminating 0", 1728, {{0, 64}}, "00110101" "0000001111" "0000110111" "011000" "00110101"},
        {"ends black", 1728, {{1726, 1728}}, "011000" "00110011" "11"}, // W1726 = 1664 + 62, B2
        // W1728 + T0, B0, then W704 + T0: never two make-up codes in a row.
        {"all white A3: 1728, black 0, 704", 2432, {}, "010011011" "00110101" "0000110111" "011001100" "00110101"},
        // B1728 + T0, W0, B320 + T0.
        {"all black B4: 1728, white 0, 320", 2048, {{0, 2048}},
         "00110101" "0000001100101" "0000110111" "00110101" "000000110011" "0000110111"},
    };
    for (const auto& c : cases) {
        Bitmap line(c.width, 1);
        for (auto [a, b] : c.black)
            for (int x = a; x < b; ++x) line.Set(uint32_t(x), 0);
        const std::string want = kEol + c.code + kRtc;
        const std::string got = Bits(CodePage(line));
        EXPECT_EQ(got.substr(0, want.size()), want) << c.name;
        EXPECT_EQ(got.substr(want.size()), std::string((8 - want.size() % 8) % 8, '0')) << c.name;
    }
}

TEST(MhCoder, PageEndsWithNineRtcBytesOnlyWhenBitsEndOnAByte) {
    // All-white lines take 12 + 9 + 8 = 29 bits: three end 7 bits into a byte,
    // which the first of ten closing bytes carries.
    Bitmap white(1728, 3);
    const Bytes odd = CodePage(white);
    EXPECT_EQ(odd.size(), 87 / 8 + 10u);
    EXPECT_EQ(Bits(odd).substr(87), kRtc + "0");

    // Dots 0-1 black: 12 + 8 + 2 + 14 = 36 bits; dots 0 and 1727: 12 + 8 + 3 + 14 + 3 = 40.
    // 36 + 36 + 40 = 112 bits end on a byte: exactly nine RTC bytes follow.
    Bitmap even(1728, 3);
    for (uint32_t y : {0u, 1u}) even.Set(0, y), even.Set(1, y);
    even.Set(0, 2), even.Set(1727, 2);
    const Bytes strip = CodePage(even);
    ASSERT_EQ(strip.size(), 112 / 8 + 9u);
    EXPECT_EQ(Bits(strip).substr(112), kRtc);
    trv_test::TempDir dir;
    EXPECT_EQ(Decode(strip, 1728, 3, dir / "even.tif"), even);
}

TEST(MhCoder, EveryRunLengthOfBothColoursDecodesBack) {
    trv_test::TempDir dir;
    for (uint32_t w : {1728u, 2048u, 2432u}) {
        // Line k: a black run of k dots at a varying start, so white and black
        // runs of every length 0..w occur, including full-width white lines and
        // runs beyond the largest make-up code.
        Bitmap page(w, w + 1);
        for (uint32_t k = 0; k <= w; ++k) {
            const uint32_t start = (k * 37) % (w - k + 1);
            for (uint32_t x = start; x < start + k; ++x) page.Set(x, k);
        }
        const Bytes strip = CodePage(page);
        EXPECT_EQ(Decode(strip, w, page.h, dir / "runs.tif"), page) << w;
        const StrictResult strict = StrictDecode(strip, w, page.h);
        EXPECT_EQ(strict.error, "") << w;
        EXPECT_EQ(strict.page, page) << w;
    }
}

TEST(MhCoder, StrictReaderRefusesTwoMakeUpCodesInARow) {
    // A blank 2432-dot line as 1728 + 704 + 0, which T.4 does not allow.
    std::string bits = kEol + "010011011" "011001100" "00110101" + kRtc;
    bits.resize((bits.size() + 7) / 8 * 8, '0');
    Bytes strip(bits.size() / 8);
    for (size_t i = 0; i < bits.size(); ++i)
        if (bits[i] == '1') strip[i / 8] |= uint8_t(1 << (i % 8));
    EXPECT_EQ(StrictDecode(strip, 2432, 1).error, "line 0: two make-up codes in a row");
}

TEST(MhCoder, AlternatingDotsFitTheLineArea) {
    Bitmap line(MhCoder::kMaxWidth, 1);
    for (uint32_t x = 0; x < line.w; x += 2) line.Set(x, 0);
    MhCoder coder;
    coder.BeginPage();
    Bytes area(MhCoder::kLineArea);
    EXPECT_LT(coder.CodeLine(line.Row(0), int(line.w), area.data()), MhCoder::kLineArea / 2);
}
