// GIF output through the image library: sizes, palette, failures that write
// nothing, and the pages of a single-page device turned into numbered GIFs.
#include "converter/imaging_kit.h"
#include "pdf_fixtures.h"

#include <gtest/gtest.h>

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

// A BMP of w x h pixels written by Ghostscript's bmp16m device.
void MakeBmp(const std::string& path, int w, int h, int pages = 1) {
    trv_test::TempDir tmp;
    std::string ps = "%!PS\n";
    for (int p = 0; p < pages; ++p) ps += "1 0 0 setrgbcolor 0 0 20 20 rectfill showpage\n";
    ASSERT_EQ(File_Write_All(tmp / "in.ps", ps), 0);
    pdf_test::RunTool({"gs", "-q", "-dBATCH", "-dNOPAUSE", "-dSAFER", "-sDEVICE=bmp16m", "-r72",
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
        {"format not offered", dir / "x.svg", dir / "out.GIF", 100, kGifLoadFailed, "x.svg"},
        {"zoom to nothing", dir / "a.BMP", dir / "out.GIF", 0, kGifBadSize, "のSave中にｴﾗｰ発生"},
        {"folder missing", dir / "a.BMP", dir / "no/out.GIF", 100, kGifSaveFailed, "のSave中にｴﾗｰ発生"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string message;
        EXPECT_EQ(FILE2GIF(c.source, c.target, message, c.zoom, 0), c.code);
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

} // namespace
