// Page conversion through fax_cnv_vb: every writer, width class and
// resolution, read back by libtiff and compared with what the page must become.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "faxlib/fax_state.h"
#include "faxlib/include/m5133.h"
#include "fax_test_util.h"
#include "test_util.h"

using fax_test::Bitmap;
using fax_test::InPage;
using fax_test::OutPage;

namespace {

// The input width and its x and y dpi, with the output width expected. For example, 1653 at 200
// dpi becomes 1728 and 2400 becomes 2432, while 400-dpi widths are halved first: 3456 to 1728,
// 4096 to 2048, and 3307 to 1728.
struct Geometry {
    uint32_t w, x, y;
    uint32_t out_w; // width class the first page falls into
};

constexpr Geometry kGeometries[] = {
    {1728, 200, 200, 1728}, {1653, 200, 200, 1728}, {2100, 200, 200, 1728}, {2048, 200, 200, 2048},
    {2400, 200, 100, 2432}, {1728, 200, 100, 1728}, {3456, 400, 400, 1728}, {4096, 400, 400, 2048},
    {4864, 400, 400, 2432}, {3307, 400, 400, 1728},
};

// The return code of fax_cnv_vb, with the pages read back from the output; pages stay empty when
// no output file exists.
struct Converted {
    int32_t code;
    std::vector<OutPage> pages;
};

// Offset of the directory of page `page` (0-based) of a little-endian TIFF.
uint32_t DirOf(const std::vector<uint8_t>& f, int page) {
    // The word at offset 4 is the first directory. Each directory has a 2-byte count, 12-byte
    // entries, then the next offset at d+2+12*count, so page 2 follows that link twice.
    uint32_t d = fax_test::Le32(f, 4);
    for (int i = 0; i < page; ++i) d = fax_test::Le32(f, d + 2 + 12 * fax_test::Le16(f, d));
    return d;
}

// Sets the entry `tag` of the directory at `dir` to one LONG `value`.
void SetEntry(std::vector<uint8_t>& f, uint32_t dir, uint16_t tag, uint32_t value) {
    // Finds the entry and rewrites its bytes 2 to 11 as type 4 (LONG), count 1, and the value in
    // little-endian order, leaving the tag bytes untouched.
    for (uint32_t i = 0, n = fax_test::Le16(f, dir); i < n; ++i) {
        uint8_t* e = f.data() + dir + 2 + 12 * i;
        if (fax_test::Le16(f, dir + 2 + 12 * i) != tag) continue;
        const uint8_t entry[10] = {4, 0, 1, 0, 0, 0, uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16),
                                   uint8_t(value >> 24)};
        std::copy(entry, entry + 10, e + 2);
        return;
    }
    // A missing tag marks the test as failed but lets it go on with the file unchanged.
    ADD_FAILURE() << "no tag " << tag << " at " << dir;
}

Converted Convert(const trv_test::TempDir& dir, const std::vector<InPage>& in, int mode) {
    // The same two names are used on every call, so each conversion overwrites the previous input
    // and output.
    const std::string src = dir / "in.tif", dst = dir / "out.tif";
    EXPECT_TRUE(fax_test::WriteTiff(src, in));
    Converted c{fax_cnv_vb(src.c_str(), dst.c_str(), mode), {}};
    if (std::filesystem::exists(dst)) {
        EXPECT_TRUE(fax_test::ReadTiff(dst, c.pages));
    }
    return c;
}

} // namespace

TEST(Convert, EveryModeWidthAndResolutionReadsBackAsExpected) {
    trv_test::TempDir dir;
    for (const Geometry& g : kGeometries) {
        // The first page is given an even height and an odd height.
        for (uint32_t rows : {40u, 41u}) {
            // Page 2 is shorter than page 1 (white rows at its bottom), page 3 longer (cut).
            std::vector<InPage> in;
            for (uint32_t p = 0; p < 3; ++p) {
                InPage page;
                // The heights are rows, rows-9 and rows+9, each page with its own pattern seed
                // 11*p+rows. ExpectedPage is always given `rows`, the first page's height, so
                // later pages are padded or cut to it.
                page.image = fax_test::TextPage(g.w, p == 0 ? rows : p == 1 ? rows - 9 : rows + 9, 11 * p + rows);
                page.xres = g.x, page.yres = g.y, page.rows_per_strip = 16;
                in.push_back(page);
            }
            // Modes 1 and 3 must give compression 3 with fill order 2, and the others PackBits
            // (32773) with fill order 1. Modes 2 and 3 give 100 dpi vertically and the rest 200;
            // xres is 200 throughout.
            for (int mode : {0, 1, 2, 3, 7}) {
                SCOPED_TRACE(testing::Message() << "width " << g.w << " at " << g.x << "x" << g.y << ", " << rows
                                                << " rows, mode " << mode);
                const Converted c = Convert(dir, in, mode);
                ASSERT_EQ(c.code, 0);
                ASSERT_EQ(c.pages.size(), 3u);
                const bool mh = mode == 1 || mode == 3;
                for (uint32_t p = 0; p < 3; ++p) {
                    const OutPage& out = c.pages[p];
                    EXPECT_EQ(out.compression, mh ? 3u : 32773u);
                    EXPECT_EQ(out.fill_order, mh ? 2u : 1u);
                    EXPECT_EQ(out.xres, 200u);
                    EXPECT_EQ(out.yres, mode == 2 || mode == 3 ? 100u : 200u);
                    EXPECT_EQ(out.page_number, p + 1);
                    EXPECT_EQ(out.image.w, g.out_w);
                    const Bitmap want = fax_test::ExpectedPage(in[p].image, g.w, rows, g.x, g.x, g.y, mode);
                    EXPECT_TRUE(out.image == want) << "page " << p + 1 << ": " << out.image.w << "x" << out.image.h
                                                   << " vs " << want.w << "x" << want.h;
                }
            }
        }
    }
}

TEST(Convert, FourHundredDpiPageKeepsItsRightHalfAndBottomAtTrueResolutions) {
    // 8.64 x 2 inches at 400 dpi, with 16-dot squares in the right half, in
    // the bottom quarter and in the bottom right corner.
    trv_test::TempDir dir;
    InPage p;
    p.image = Bitmap(3456, 800);
    p.xres = p.yres = 400;
    // Marks in the right half, in the bottom quarter, and in the bottom-right corner. At 200 dpi
    // the corner mark (3440,784) must land at x 1720 to 1727 and y 392 to 399, the last dots of a
    // 1728x400 page.
    const uint32_t marks[][2] = {{3200, 100}, {200, 720}, {3440, 784}};
    for (auto [mx, my] : marks)
        for (uint32_t y = my; y < my + 16; ++y)
            for (uint32_t x = mx; x < mx + 16; ++x) p.image.Set(x, y);
    for (int mode : {0, 1, 2, 3, 9}) {
        SCOPED_TRACE(testing::Message() << "mode " << mode);
        const Converted c = Convert(dir, {p}, mode);
        ASSERT_EQ(c.code, 0);
        ASSERT_EQ(c.pages.size(), 1u);
        const OutPage& out = c.pages[0];
        const uint32_t yres = mode == 2 || mode == 3 ? 100 : 200;
        EXPECT_EQ(out.xres, 200u);
        EXPECT_EQ(out.yres, yres);
        // The same paper: 8.64 inches across, 2 inches down.
        EXPECT_EQ(out.image.w, 1728u);
        EXPECT_EQ(out.image.h, 2 * yres);
        // Each square lands where it was on paper, whole, and nothing else is black.
        size_t black = 0;
        for (uint32_t y = 0; y < out.image.h; ++y)
            for (uint32_t x = 0; x < out.image.w; ++x) black += out.image.Get(x, y);
        // Each 16-dot square is halved across to 8 dots and scaled down by yres/400: side 8 at 200
        // dpi and 4 at 100 dpi, so black totals 3*8*8=192 or 3*8*4=96.
        const uint32_t side = 16 * yres / 400;
        EXPECT_EQ(black, 3u * 8 * side);
        for (auto [mx, my] : marks)
            for (uint32_t y = my * yres / 400; y < my * yres / 400 + side; ++y)
                for (uint32_t x = mx / 2; x < mx / 2 + 8; ++x)
                    ASSERT_TRUE(out.image.Get(x, y)) << "mark at " << mx << "," << my << ": dot " << x << "," << y;
    }
}

TEST(Convert, StoredFormVariantsGiveTheSamePage) {
    // FillOrder 2 and black-is-zero are undone while reading.
    trv_test::TempDir dir;
    InPage plain;
    plain.image = fax_test::TextPage(1728, 33, 5);
    const Converted base = Convert(dir, {plain}, 0);
    ASSERT_EQ(base.code, 0);
    // FillOrder 2 with white-is-zero, then FillOrder 1 with black-is-zero, then both; each must
    // read back equal to the plain page in mode 0.
    for (auto [fill, photometric] : {std::pair{2, 0}, std::pair{1, 1}, std::pair{2, 1}}) {
        InPage v = plain;
        v.fill_order = uint16_t(fill), v.photometric = uint16_t(photometric);
        const Converted c = Convert(dir, {v}, 0);
        ASSERT_EQ(c.code, 0);
        ASSERT_EQ(c.pages.size(), 1u);
        EXPECT_TRUE(c.pages[0].image == base.pages[0].image) << "fill order " << fill << ", photometric " << photometric;
    }
}

TEST(Convert, PagesOfAnotherWidthAreTakenAtTheFirstPagesRowWidth) {
    trv_test::TempDir dir;
    std::vector<InPage> in(2);
    in[0].image = fax_test::TextPage(1728, 20, 1);
    // The second page is 1000 dots wide. It is expected as the 1728-wide, 20-row page that
    // ExpectedPage builds from it, the first page's width and height.
    in[1].image = fax_test::TextPage(1000, 30, 2);
    const Converted c = Convert(dir, in, 1);
    ASSERT_EQ(c.code, 0);
    ASSERT_EQ(c.pages.size(), 2u);
    EXPECT_TRUE(c.pages[1].image == fax_test::ExpectedPage(in[1].image, 1728, 20, 200, 200, 200, 1));
}

TEST(Convert, LaterPageNotPackBitsStopsWithTheEarlierPagesKept) {
    trv_test::TempDir dir;
    std::vector<InPage> in(3);
    for (auto& p : in) p.image = fax_test::TextPage(1728, 12, 3);
    // A Group 4 middle page stops the run with M5133_CNV_LATER_PAGE, and only the first page, 12
    // rows high, is in the output.
    in[1].compression = 4; // Group 4
    const Converted c = Convert(dir, in, 1);
    EXPECT_EQ(c.code, M5133_CNV_LATER_PAGE);
    ASSERT_EQ(c.pages.size(), 1u);
    EXPECT_EQ(c.pages[0].image.h, 12u);
}

TEST(Convert, PageCutOffOrOutsideTheFileFailsWithTheEarlierPagesKept) {
    // libtiff writes each page's strip, then its directory, so a cut loses the
    // directories after it; this library writes each directory before its
    // strip, so a cut leaves the last page's strip running past the end.
    trv_test::TempDir dir;
    std::vector<InPage> in(3);
    for (uint32_t i = 0; i < 3; ++i) in[i].image = fax_test::TextPage(1728, 30, i);
    const std::string src = dir / "in.tif", out = dir / "out.tif";
    ASSERT_TRUE(fax_test::WriteTiff(src, in));
    // theirs is the libtiff-written input, while ours is this library's own output, whose layout
    // puts the directories before the strips.
    const auto theirs = fax_test::ReadFile(src);
    ASSERT_EQ(fax_cnv_vb(src.c_str(), out.c_str(), 0), M5133_CNV_OK);
    const auto ours = fax_test::ReadFile(out);
    // The offset of page 3's directory; the two cuts fall 20 bytes into it and 10 bytes before it.
    const uint32_t third = DirOf(theirs, 2);
    const struct {
        const char* name;
        const std::vector<uint8_t>& file;
        int bad_page; // 0-based; -1: none
        std::function<void(std::vector<uint8_t>&)> damage;
    } cases[] = {
        {"cut in the last directory", theirs, 2, [&](auto& f) { f.resize(third + 20); }},
        {"cut before the last directory", theirs, 2, [&](auto& f) { f.resize(third - 10); }},
        {"cut in the last strip", ours, 2, [&](auto& f) { f.resize(f.size() - 10); }},
        {"strip beyond the end", theirs, 1, [&](auto& f) { SetEntry(f, DirOf(f, 1), 273, uint32_t(f.size()) + 100); }},
        {"strip running past the end", theirs, 1, [&](auto& f) { SetEntry(f, DirOf(f, 1), 279, uint32_t(f.size())); }},
        {"first page's strip outside", theirs, 0, [&](auto& f) { SetEntry(f, DirOf(f, 0), 273, 0xFFFFFF00u); }},
        {"unchanged", theirs, -1, [](auto&) {}},
    };
    for (const auto& c : cases) {
        for (int mode : {0, 1}) {
            SCOPED_TRACE(testing::Message() << c.name << ", mode " << mode);
            auto f = c.file;
            c.damage(f);
            fax_test::WriteFile(src, f);
            EXPECT_EQ(fax_cnv_vb(src.c_str(), out.c_str(), mode), c.bad_page < 0 ? M5133_CNV_OK : M5133_CNV_BAD_FILE);
            // The pages before the bad one are kept, or all 3 when nothing is damaged; the output
            // file must exist only when at least one page is kept.
            const size_t kept = c.bad_page < 0 ? 3 : size_t(c.bad_page);
            ASSERT_EQ(std::filesystem::exists(out), kept > 0);
            if (kept == 0) continue;
            std::vector<OutPage> pages;
            ASSERT_TRUE(fax_test::ReadTiff(out, pages));
            ASSERT_EQ(pages.size(), kept);
            for (size_t p = 0; p < kept; ++p)
                EXPECT_TRUE(pages[p].image == fax_test::ExpectedPage(in[p].image, 1728, 30, 200, 200, 200, mode));
        }
    }
}

TEST(Convert, RefusedInputsMakeNoOutput) {
    trv_test::TempDir dir;
    const std::string out = dir / "out.tif";
    InPage g3;
    g3.image = fax_test::TextPage(1728, 8, 1);
    g3.compression = 3;
    ASSERT_TRUE(fax_test::WriteTiff(dir / "g3.tif", {g3}));
    g3.compression = 4;
    ASSERT_TRUE(fax_test::WriteTiff(dir / "g4.tif", {g3}));
    // A little-endian header whose first directory offset is 0, then a big-endian "MM" header of
    // 10 bytes, then 2 bytes alone; all three must give M5133_CNV_BAD_FILE.
    fax_test::WriteFile(dir / "zero.tif", {'I', 'I', 42, 0, 0, 0, 0, 0, 0, 0});
    fax_test::WriteFile(dir / "mm.tif", {'M', 'M', 0, 42, 0, 0, 0, 8, 0, 0});
    fax_test::WriteFile(dir / "short.tif", {'I', 'I'});
    // First pages of no usable size: every page is taken at that size.
    ASSERT_TRUE(fax_test::WriteTiff(dir / "pb.tif", {InPage{fax_test::TextPage(1728, 8, 1)}}));
    const auto pb = fax_test::ReadFile(dir / "pb.tif");
    // Tag 257 (ImageLength) set to 0, and tag 256 (ImageWidth) set to 0xFFFFFFFF or to 0, each in
    // a copy of the one-page PackBits file.
    for (auto [name, tag, value] : {std::tuple{"no_rows.tif", 257, 0u}, std::tuple{"widest.tif", 256, 0xFFFFFFFFu},
                                    std::tuple{"no_width.tif", 256, 0u}}) {
        auto f = pb;
        SetEntry(f, DirOf(f, 0), uint16_t(tag), value);
        fax_test::WriteFile(dir / name, f);
    }
    const struct {
        std::string in;
        int32_t want;
    } cases[] = {
        {"", M5133_CNV_NO_INPUT},
        {dir / "missing.tif", M5133_CNV_NO_INPUT},
        {dir.str(), M5133_CNV_NO_INPUT}, // a folder
        {dir / "g3.tif", M5133_CNV_NOT_PACKBITS},
        {dir / "g4.tif", M5133_CNV_NOT_PACKBITS},
        {dir / "zero.tif", M5133_CNV_BAD_FILE},
        {dir / "mm.tif", M5133_CNV_BAD_FILE},
        {dir / "short.tif", M5133_CNV_BAD_FILE},
        {dir / "no_rows.tif", M5133_CNV_BAD_FILE},
        {dir / "widest.tif", M5133_CNV_BAD_FILE},
        {dir / "no_width.tif", M5133_CNV_BAD_FILE},
    };
    // Each refused input returns its code and leaves no output file, whether it is empty, missing,
    // a folder, another compression, or a bad header or size.
    for (const auto& c : cases) {
        EXPECT_EQ(fax_cnv_vb(c.in.c_str(), out.c_str(), 0), c.want) << c.in;
        EXPECT_FALSE(std::filesystem::exists(out)) << c.in;
    }
}

TEST(Convert, OutputThatCannotBeMadeIsCode2AndTheInputIsKept) {
    trv_test::TempDir dir;
    InPage p;
    p.image = fax_test::TextPage(1728, 8, 1);
    const std::string in = dir / "in.tif";
    ASSERT_TRUE(fax_test::WriteTiff(in, {p}));
    const auto before = fax_test::ReadFile(in);
    // An output in a missing folder, or an output path equal to the input, both give
    // M5133_CNV_BAD_FILE; the input bytes stay the same, and the last message names the fopen
    // failure.
    EXPECT_EQ(fax_cnv_vb(in.c_str(), (dir / "no/such/folder.tif").c_str(), 0), M5133_CNV_BAD_FILE);
    EXPECT_EQ(fax_cnv_vb(in.c_str(), in.c_str(), 0), M5133_CNV_BAD_FILE);
    EXPECT_EQ(fax_test::ReadFile(in), before);
    EXPECT_NE(trv::fax::State().last_message.find("MH Output _fopen error : "), std::string::npos);
}

TEST(Convert, PageTallerThanThePageBufferIsCutAtIt) {
    // 200 dpi: the buffer holds 2 x 304 x 5000 bytes, 14074 rows of 216 bytes.
    trv_test::TempDir dir;
    InPage p;
    p.image = Bitmap(1728, 20000);
    // One dot on every third row, at x = y % 1728, so any shift or wrong cut row would change the
    // compared image.
    for (uint32_t y = 0; y < p.image.h; y += 3) p.image.Set(y % 1728, y);
    const Converted c = Convert(dir, {p}, 3);
    ASSERT_EQ(c.code, 0);
    ASSERT_EQ(c.pages.size(), 1u);
    Bitmap cut(1728, 14074);
    // Copies the first cut.bits.size() bytes, the top 14074 rows, since the rows are stored top to
    // bottom; the page is expected at that height in mode 3.
    std::copy_n(p.image.bits.begin(), cut.bits.size(), cut.bits.begin());
    EXPECT_TRUE(c.pages[0].image == fax_test::ExpectedPage(cut, 1728, 14074, 200, 200, 200, 3));
}
