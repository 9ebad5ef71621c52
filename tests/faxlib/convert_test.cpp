// Page conversion through fax_cnv_vb: every writer, width class and
// resolution, read back by libtiff and compared with what the page must become.
#include <gtest/gtest.h>

#include <filesystem>

#include "faxlib/fax_state.h"
#include "faxlib/include/m5133.h"
#include "fax_test_util.h"
#include "test_util.h"

using fax_test::Bitmap;
using fax_test::InPage;
using fax_test::OutPage;

namespace {

struct Geometry {
    uint32_t w, x, y;
    uint32_t out_w; // width class the first page falls into
};

constexpr Geometry kGeometries[] = {
    {1728, 200, 200, 1728}, {1653, 200, 200, 1728}, {2100, 200, 200, 1728}, {2048, 200, 200, 2048},
    {2400, 200, 100, 2432}, {1728, 200, 100, 1728}, {3456, 400, 400, 1728}, {4096, 400, 400, 2048},
    {4864, 400, 400, 2432}, {3307, 400, 400, 1728},
};

struct Converted {
    int32_t code;
    std::vector<OutPage> pages;
};

Converted Convert(const trv_test::TempDir& dir, const std::vector<InPage>& in, int mode) {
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
        for (uint32_t rows : {40u, 41u}) {
            // Page 2 is shorter than page 1 (white rows at its bottom), page 3 longer (cut).
            std::vector<InPage> in;
            for (uint32_t p = 0; p < 3; ++p) {
                InPage page;
                page.image = fax_test::TextPage(g.w, p == 0 ? rows : p == 1 ? rows - 9 : rows + 9, 11 * p + rows);
                page.xres = g.x, page.yres = g.y, page.rows_per_strip = 16;
                in.push_back(page);
            }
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

TEST(Convert, StoredFormVariantsGiveTheSamePage) {
    // FillOrder 2 and black-is-zero are undone while reading.
    trv_test::TempDir dir;
    InPage plain;
    plain.image = fax_test::TextPage(1728, 33, 5);
    const Converted base = Convert(dir, {plain}, 0);
    ASSERT_EQ(base.code, 0);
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
    in[1].compression = 4; // Group 4
    const Converted c = Convert(dir, in, 1);
    EXPECT_EQ(c.code, M5133_CNV_LATER_PAGE);
    ASSERT_EQ(c.pages.size(), 1u);
    EXPECT_EQ(c.pages[0].image.h, 12u);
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
    fax_test::WriteFile(dir / "zero.tif", {'I', 'I', 42, 0, 0, 0, 0, 0, 0, 0});
    fax_test::WriteFile(dir / "mm.tif", {'M', 'M', 0, 42, 0, 0, 0, 8, 0, 0});
    fax_test::WriteFile(dir / "short.tif", {'I', 'I'});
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
    };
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
    for (uint32_t y = 0; y < p.image.h; y += 3) p.image.Set(y % 1728, y);
    const Converted c = Convert(dir, {p}, 3);
    ASSERT_EQ(c.code, 0);
    ASSERT_EQ(c.pages.size(), 1u);
    Bitmap cut(1728, 14074);
    std::copy_n(p.image.bits.begin(), cut.bits.size(), cut.bits.begin());
    EXPECT_TRUE(c.pages[0].image == fax_test::ExpectedPage(cut, 1728, 14074, 200, 200, 200, 3));
}
