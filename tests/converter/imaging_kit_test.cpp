// GIF output: sizes, each page's own palette, failures that write nothing,
// and the pages of a single-page device turned into numbered GIFs. The GIFs
// are read back with ImageMagick and compared pixel by pixel with what
// ImageMagick reads from the source.
#include "converter/imaging_bmp.h"
#include "converter/imaging_gif.h"
#include "converter/imaging_kit.h"
#include "pdf_fixtures.h"

#include <Magick++.h>
#include <gtest/gtest.h>
#include <random>
#include <sys/stat.h>

using namespace trv;

namespace {

// "GIF 200x100" from the file's own header (logical screen size), "" when
// it is no GIF. A GIF holds palette indices of at most 8 bits by its format.
std::string Identify(const std::string& path) {
    std::string b;
    if (!File_Read_Bytes(path, b) || b.size() < 13 || (b.compare(0, 6, "GIF89a") != 0 && b.compare(0, 6, "GIF87a") != 0))
        return "";
    auto u16 = [&](std::size_t at) { return static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1]) << 8; };
    return "GIF " + std::to_string(u16(6)) + "x" + std::to_string(u16(8));
}

// The colour-table size of a GIF (entries of its global table).
int TableEntries(const std::string& path) {
    std::string b;
    if (!File_Read_Bytes(path, b) || b.size() < 13) return 0;
    return 2 << (static_cast<unsigned char>(b[10]) & 7);
}

// Every pixel as 8-bit RGB, read by ImageMagick ("" when it cannot).
std::string Pixels(const std::string& path, std::size_t* w = nullptr, std::size_t* h = nullptr) {
    static const bool ready = (Magick::InitializeMagick(nullptr), true);
    (void)ready;
    try {
        Magick::Image image;
        image.read(path);
        std::string rgb(image.columns() * image.rows() * 3, '\0');
        image.write(0, 0, image.columns(), image.rows(), "RGB", Magick::CharPixel, rgb.data());
        if (w) *w = image.columns();
        if (h) *h = image.rows();
        return rgb;
    } catch (std::exception&) {
        return "";
    }
}

// A BMP of w x h pixels written by a Ghostscript device: a red square, a
// grey band, text, on white.
void MakeBmp(const std::string& path, int w, int h, int pages = 1, const std::string& device = "bmp16m") {
    trv_test::TempDir tmp;
    std::string ps = "%!PS\n";
    for (int p = 0; p < pages; ++p)
        ps += "1 0 0 setrgbcolor 0 0 20 20 rectfill 0.5 setgray 0 30 200 5 rectfill 0 setgray "
              "/Helvetica findfont 12 scalefont setfont 25 5 moveto (Page) show showpage\n";
    ASSERT_EQ(File_Write_All(tmp / "in.ps", ps), 0);
    pdf_test::RunTool({"gs", "-q", "-dBATCH", "-dNOPAUSE", "-dSAFER", "-sDEVICE=" + device, "-r72",
                       "-dDEVICEWIDTHPOINTS=" + std::to_string(w), "-dDEVICEHEIGHTPOINTS=" + std::to_string(h),
                       "-dFIXEDMEDIA", "-o", pages > 1 ? path.substr(0, path.size() - 4) + "%d.BMP" : path,
                       tmp / "in.ps"});
}

TEST(ImagingKit, SizesOfTheZoom) {
    trv_test::TempDir dir;
    MakeBmp(dir / "a.BMP", 200, 100);
    struct Case {
        int zoom, pix;
        const char* identify;
    } cases[] = {
        {100, 0, "GIF 200x100"},
        {50, 0, "GIF 100x50"},
        {150, 0, "GIF 300x150"},
        {80, 1, "GIF 80x40"},  // a width in pixels, the aspect kept
    };
    for (const Case& c : cases) {
        std::string message;
        ASSERT_EQ(FILE2GIF(dir / "a.BMP", dir / "a.GIF", message, c.zoom, c.pix), 0) << message;
        EXPECT_EQ(message, "");
        EXPECT_EQ(Identify(dir / "a.GIF"), c.identify) << c.zoom << "/" << c.pix;
    }
}

TEST(ImagingKit, FailuresWriteNothing) {
    trv_test::TempDir dir;
    MakeBmp(dir / "a.BMP", 20, 20);
    ASSERT_EQ(File_Write_All(dir / "bad.BMP", "BM not an image"), 0);
    std::string bmp = pdf_test::ReadFile(dir / "a.BMP");
    ASSERT_EQ(File_Write_All(dir / "short.BMP", bmp.substr(0, bmp.size() / 2)), 0);
    ASSERT_EQ(File_Write_All(dir / "x.svg", "<svg xmlns='http://www.w3.org/2000/svg'/>"), 0);
    struct Case {
        const char* name;
        std::string source, target;
        int zoom;
        int code;
        const char* says;
    } cases[] = {
        {"missing", dir / "none.BMP", dir / "out.GIF", 100, kGifLoadFailed, "のﾛｰﾄﾞ中にｴﾗｰ発生"},
        {"corrupt", dir / "bad.BMP", dir / "out.GIF", 100, kGifLoadFailed, "のﾛｰﾄﾞ中にｴﾗｰ発生"},
        {"cut short", dir / "short.BMP", dir / "out.GIF", 100, kGifLoadFailed, "cut short"},
        {"format not offered", dir / "x.svg", dir / "out.GIF", 100, kGifLoadFailed, "x.svg"},
        {"zoom to nothing", dir / "a.BMP", dir / "out.GIF", 0, kGifBadSize, "のSave中にｴﾗｰ発生"},
        {"folder missing", dir / "a.BMP", dir / "no/out.GIF", 100, kGifSaveFailed, "のSave中にｴﾗｰ発生"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string message;
        EXPECT_EQ(FILE2GIF(c.source, c.target, message, c.zoom, 0), c.code);
        EXPECT_EQ(message.rfind("LEAD ｴﾗｰ: '" + std::to_string(c.code) + "' - ﾌｧｲﾙ '", 0), 0u) << message;
        EXPECT_NE(message.find(c.says), std::string::npos) << message;
        EXPECT_FALSE(File_Exist(c.target));
    }
}

TEST(ImagingKit, PagesOfAConversionBecomeNumberedGifs) {
    trv_test::TempDir dir;
    // Ghostscript's page files as the engine names them: x.BMP, x_2.BMP, x_3.BMP.
    MakeBmp(dir / "p.BMP", 30, 20, 3);
    ASSERT_EQ(std::rename((dir / "p1.BMP").c_str(), (dir / "x.BMP").c_str()), 0);
    ASSERT_EQ(std::rename((dir / "p2.BMP").c_str(), (dir / "x_2.BMP").c_str()), 0);
    ASSERT_EQ(std::rename((dir / "p3.BMP").c_str(), (dir / "x_3.BMP").c_str()), 0);
    EXPECT_EQ(Gif_FromPages(dir / "x.BMP", dir / "Out.GIF"), 3);
    for (const char* name : {"Out.GIF", "Out_2.GIF", "Out_3.GIF"})
        EXPECT_EQ(Identify(dir / name), "GIF 30x20") << name;
    for (const char* name : {"x.BMP", "x_2.BMP", "x_3.BMP"}) EXPECT_FALSE(File_Exist(dir / name)) << name;
}

// Each page keeps its own colours: a bilevel page is written with a
// two-colour table and a page of a few colours with those, pixel for pixel;
// only a page of more than 256 colours is reduced.
TEST(ImagingKit, PagesKeepTheirOwnColours) {
    trv_test::TempDir dir;
    struct Case {
        const char* device;
        int table;  // colour-table entries of the GIF
    } cases[] = {{"bmpmono", 2}, {"bmpgray", 0}, {"bmp16", 0}, {"bmp256", 0}, {"bmp16m", 0}, {"bmp32b", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.device);
        const std::string bmp = dir / (std::string(c.device) + ".BMP"), gif = dir / "out.GIF";
        MakeBmp(bmp, 203, 61, 1, c.device);  // odd sizes: padded rows
        std::string message;
        ASSERT_EQ(FILE2GIF(bmp, gif, message, 100, 0), 0) << message;
        if (c.table) EXPECT_EQ(TableEntries(gif), c.table);
        else EXPECT_LE(TableEntries(gif), 64);  // the page's few colours, not 256
        const std::string want = Pixels(bmp), got = Pixels(gif);
        ASSERT_FALSE(want.empty());
        EXPECT_TRUE(got == want) << "the GIF's pixels differ from the page's";
    }
    // A smooth gradient of thousands of colours is reduced to a full table.
    {
        Magick::Image g(Magick::Geometry(300, 200), Magick::Color("white"));
        g.read("gradient:red-blue");
        g.magick("BMP3");
        g.write(dir / "grad.BMP");
    }
    std::string message;
    ASSERT_EQ(FILE2GIF(dir / "grad.BMP", dir / "grad.GIF", message, 100, 0), 0) << message;
    std::size_t w = 0, h = 0;
    EXPECT_FALSE(Pixels(dir / "grad.GIF", &w, &h).empty());
    EXPECT_EQ(w, 300u);
    EXPECT_EQ(h, 200u);
    EXPECT_EQ(TableEntries(dir / "grad.GIF"), 256);
    // A replaced GIF keeps its permission bits.
    ASSERT_EQ(::chmod((dir / "grad.GIF").c_str(), 0600), 0);
    ASSERT_EQ(FILE2GIF(dir / "bmpmono.BMP", dir / "grad.GIF", message, 100, 0), 0) << message;
    struct stat st {};
    ASSERT_EQ(::stat((dir / "grad.GIF").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// The GIF coder on images that stress it: every code width, tables filled
// and started over many times, one pixel, long runs.
TEST(GifWriter, ImageMagickReadsBackEveryPixel) {
    trv_test::TempDir dir;
    std::mt19937 random(1);
    struct Case {
        const char* name;
        std::uint32_t w, h;
        std::size_t colours;
        int run;  // pixels of one colour in a row (1: noise)
    } cases[] = {
        {"one pixel", 1, 1, 1, 1},          {"two colours, noise", 97, 89, 2, 1},
        {"three colours", 50, 40, 3, 1},   {"sixteen, runs", 640, 100, 16, 7},
        {"256 noise", 400, 300, 256, 1},   {"white page", 1700, 2200, 1, 1},
        {"129 colours", 333, 77, 129, 3},  {"long runs", 2000, 50, 2, 300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IndexedImage image;
        image.width = c.w;
        image.height = c.h;
        for (std::size_t i = 0; i < c.colours; ++i) image.palette.push_back(random() & 0xFFFFFF);
        image.pixels.resize(std::size_t{c.w} * c.h);
        std::uint8_t colour = 0;
        for (std::size_t i = 0; i < image.pixels.size(); ++i) {
            if (i % c.run == 0) colour = static_cast<std::uint8_t>(random() % c.colours);
            image.pixels[i] = colour;
        }
        std::string gif;
        ASSERT_TRUE(Gif_Encode(image, gif));
        ASSERT_EQ(File_Write_All(dir / "x.gif", gif), 0);
        std::size_t w = 0, h = 0;
        const std::string got = Pixels(dir / "x.gif", &w, &h);
        ASSERT_EQ(w, c.w);
        ASSERT_EQ(h, c.h);
        std::string want;
        for (std::uint8_t p : image.pixels) {
            const std::uint32_t rgb = image.palette[p];
            want += {static_cast<char>(rgb >> 16), static_cast<char>(rgb >> 8), static_cast<char>(rgb)};
        }
        EXPECT_TRUE(got == want) << "pixels differ";
    }
    // What the coder refuses.
    IndexedImage bad;
    std::string out;
    EXPECT_FALSE(Gif_Encode(bad, out));
    bad = {2, 1, {0xFFFFFF}, {0, 1}};  // index beyond the palette
    EXPECT_FALSE(Gif_Encode(bad, out));
    EXPECT_TRUE(out.empty());
}

// BMP files of every layout the reader takes, and ones it leaves to others.
TEST(BmpReader, LayoutsAndTheirLimits) {
    // A 3x2 picture, 24 bits, stored top down (negative height), rows padded to 12 bytes.
    auto le32 = [](std::uint32_t v) {
        return std::string{static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
                           static_cast<char>(v >> 24)};
    };
    auto bmp = [&](std::int32_t w, std::int32_t h, int bpp, std::uint32_t compression, const std::string& pixels) {
        std::string header = "BM" + le32(0) + le32(0) + le32(54) + le32(40) + le32(static_cast<std::uint32_t>(w)) +
                             le32(static_cast<std::uint32_t>(h)) + std::string{1, 0} +
                             std::string{static_cast<char>(bpp), 0} + le32(compression) + le32(0) + le32(0) +
                             le32(0) + le32(0) + le32(0);
        return header + pixels;
    };
    const std::string row1 = std::string("\x00\x00\xFF" "\x00\xFF\x00" "\xFF\x00\x00", 9) + std::string(3, '\0');
    const std::string row2 = std::string("\xFF\xFF\xFF" "\xFF\xFF\xFF" "\x00\x00\x00", 9) + std::string(3, '\0');
    IndexedImage image;
    std::string why;
    ASSERT_EQ(Bmp_ReadIndexed(bmp(3, -2, 24, 0, row1 + row2), image, why), BmpRead::Ok) << why;
    EXPECT_EQ(image.palette, (std::vector<std::uint32_t>{0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF, 0x000000}));
    EXPECT_EQ(image.pixels, (std::vector<std::uint8_t>{0, 1, 2, 3, 3, 4}));
    // The same stored bottom up.
    ASSERT_EQ(Bmp_ReadIndexed(bmp(3, 2, 24, 0, row2 + row1), image, why), BmpRead::Ok) << why;
    EXPECT_EQ(image.pixels, (std::vector<std::uint8_t>{0, 1, 2, 3, 3, 4}));
    struct Case {
        const char* name;
        std::string bytes;
        BmpRead result;
    } cases[] = {
        {"last row unpadded", bmp(3, 2, 24, 0, row2 + row1.substr(0, 9)), BmpRead::Ok},
        {"cut short", bmp(3, 2, 24, 0, row2 + row1.substr(0, 8)), BmpRead::Damaged},
        {"run-length coded", bmp(3, 2, 8, 1, std::string(64, '\0')), BmpRead::Unsupported},
        {"16 bits", bmp(3, 2, 16, 0, std::string(16, '\0')), BmpRead::Unsupported},
        {"no width", bmp(0, 2, 24, 0, row1 + row2), BmpRead::Damaged},
        {"wider than a GIF", bmp(70000, 1, 1, 0, std::string(8752, '\0')), BmpRead::Damaged},
        {"huge, few bytes", bmp(65535, 65535, 24, 0, row1), BmpRead::Damaged},
        {"palette past the end", bmp(3, 2, 8, 0, ""), BmpRead::Damaged},
        {"not a BMP", "GIF89a", BmpRead::Damaged},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Bmp_ReadIndexed(c.bytes, image, why), c.result) << why;
        if (c.result == BmpRead::Damaged) {
            EXPECT_FALSE(why.empty());
        }
    }
    // True colour beyond 256 colours is left to the quantiser.
    std::string many;
    for (int i = 0; i < 300; ++i) many += {static_cast<char>(i), static_cast<char>(i >> 8), 0};
    EXPECT_EQ(Bmp_ReadIndexed(bmp(300, 1, 24, 0, many), image, why), BmpRead::TooManyColours);
}

} // namespace
