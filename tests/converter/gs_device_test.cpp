// The device table and the interpreter's argument vector.
#include "converter/gs_engine.h"
#include "converter/page_names.h"

#include <cctype>
#include <gtest/gtest.h>

namespace {

// One row of the device table: the format, compression, resolution and colour handed to
// Gs_DeviceText, and the device text expected back. An empty expected device means the format is
// not recognised.
struct DeviceCase {
    const char *format, *compression, *resolution, *colour, *device;
};

// Parameterised fixture. PicksTheDevice runs once for each DeviceCase row of the instantiation
// below.
class DeviceTable : public ::testing::TestWithParam<DeviceCase> {};

TEST_P(DeviceTable, PicksTheDevice) {
    const DeviceCase& c = GetParam();
    // The failure message names format, compression and colour, which is enough to find the
    // failing row; resolution is left out of it.
    EXPECT_EQ(trv::Gs_DeviceText(c.format, c.compression, c.resolution, c.colour), c.device)
        << c.format << "/" << c.compression << "/" << c.colour;
}

// The rows expect the following. Format is matched without regard to case ("tif", "pdf"), and
// "TIF-C" counts as TIF. Compression is matched exactly. Colour words are matched in English or
// Japanese and without regard to case. A colour mode overrides the TIF compression (G4 with
// "color" gives tiff24nc). For JPG, the compression picks the quality, e.g. G4→75, G3→50, "pb"→0,
// "QF-25"→25, G5→100. GIF maps to bmp devices. pdfwrite carries no resolution.
INSTANTIATE_TEST_SUITE_P(
    Rows, DeviceTable,
    ::testing::Values(
        DeviceCase{"TIF", "PB", "300", "mono", "tiffpack -r300"},
        DeviceCase{"tif", "G1", "200", "gray", "tiffpack -r200"},
        DeviceCase{"TIF", "G3", "200", "白黒", "tiffg3 -r200"},
        DeviceCase{"TIF-C", "G3-2D", "204", "MONO", "tiffg32d -r204"},
        DeviceCase{"TIF", "G4", "400", "mono", "tiffg4 -r400"},
        DeviceCase{"TIF", "LZW", "200", "mono", "tifflzw -r200"},
        DeviceCase{"TIF", "g4", "200", "mono", "tiffpack -r200"},  // compression compared exactly
        DeviceCase{"TIF", "G4", "200", "color", "tiff24nc -r200"},
        DeviceCase{"TIF", "G4", "200", "カラー", "tiff24nc -r200"},
        DeviceCase{"BMP", "G3", "200", "mono", "bmpmono -r200"},
        DeviceCase{"BMP", "", "200", "color16", "bmp16 -r200"},
        DeviceCase{"BMP", "", "200", "12-Bit", "bmp256 -r200"},
        DeviceCase{"BMP", "", "200", "COLOR", "bmp16m -r200"},
        DeviceCase{"BMP", "", "200", "gray", "bmp256 -r200"},
        DeviceCase{"PNG", "", "200", "mono", "pngmono -r200"},
        DeviceCase{"PNG", "", "200", "gray", "pnggray -r200"},
        DeviceCase{"PNG", "", "200", "4-Bit", "png16 -r200"},
        DeviceCase{"PNG", "", "200", "24-Bit", "png16m -r200"},
        DeviceCase{"PNG", "", "200", "color256", "png256 -r200"},
        DeviceCase{"JPG", "G4", "200", "color", "jpeg -r200 -dJPEGQ=75"},
        DeviceCase{"JPG", "G3", "200", "color", "jpeg -r200 -dJPEGQ=50"},
        DeviceCase{"JPG", "pb", "200", "color", "jpeg -r200 -dJPEGQ=0"},
        DeviceCase{"JPG", "QF-25", "300", "color", "jpeg -r300 -dJPEGQ=25"},
        DeviceCase{"JPG", "G5", "200", "color", "jpeg -r200 -dJPEGQ=100"},
        DeviceCase{"JPG", "QF-75", "200", "mono", "jpeggray -r200 -dJPEGQ=75"},
        DeviceCase{"PCX", "", "200", "mono", "pcxmono -r200"},
        DeviceCase{"PCX", "", "200", "gray", "pcxgray -r200"},
        DeviceCase{"PCX", "", "200", "color16", "pcx16 -r200"},
        DeviceCase{"PCX", "", "200", "8-Bit", "pcx256 -r200"},
        DeviceCase{"PCX", "", "200", "color", "pcx24b -r200"},
        DeviceCase{"GIF", "", "200", "mono", "bmpmono -r200"},
        DeviceCase{"GIF", "", "200", "color", "bmp16m -r200"},
        DeviceCase{"pdf", "G4", "200", "mono", "pdfwrite"},
        DeviceCase{"XYZ", "G4", "200", "mono", ""}),
    [](const auto& info) {
        std::string n;
        // gtest case names must be identifiers, so every non-alphanumeric character of
        // format_compression becomes '_'. The cast to unsigned char keeps std::isalnum defined for
        // bytes above 127.
        for (char c : std::string(std::string(info.param.format) + "_" + info.param.compression)) n += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        // The row index is appended because format and compression repeat across rows (e.g. five
        // "PNG_" rows), and gtest rejects duplicate names.
        return n + "_" + std::to_string(info.index);
    });

TEST(GsArgs, DeviceWordsBecomeOptionsAndNamesCannotTurnIntoOptions) {
    using V = std::vector<std::string>;
    // Argument order: executable, fixed flags, then the device words. The first device word
    // becomes -sDEVICE= and each further word is its own argument. Then come the paper, lowercased
    // ("A4"→"a4"), the output, and the input last.
    EXPECT_EQ(trv::Gs_Args("/usr/bin/gs", "/w/a.PS", "/w/a.JPG", "A4", "jpeg -r200 -dJPEGQ=75"),
              (V{"/usr/bin/gs", "-q", "-dNOPAUSE", "-dBATCH", "-dSAFER", "-sDEVICE=jpeg", "-r200", "-dJPEGQ=75",
                 "-sPAPERSIZE=a4", "-sOutputFile=/w/a.JPG", "/w/a.PS"}));
    // An input beginning with '-' gets "./" in front, so the interpreter reads it as a file and
    // not as an option such as -dNOSAFER.
    EXPECT_EQ(trv::Gs_Args("gs", "-dNOSAFER.ps", "o.pdf", "a4", "pdfwrite").back(), "./-dNOSAFER.ps");
    // An empty device text still yields "-sDEVICE=" at index 5, after the executable and the four
    // fixed flags.
    EXPECT_EQ(trv::Gs_Args("gs", "i.ps", "o.pdf", "a4", "")[5], "-sDEVICE=");
}

TEST(GsArgs, PagesOfSingleImageFormatsAreNumberedBesideTheOutput) {
    // "_N" is inserted before the extension. In the next case there is no extension, so it goes at
    // the end.
    EXPECT_EQ(trv::Gs_PagePath("/w/My_Report.PNG", 2), "/w/My_Report_2.PNG");
    EXPECT_EQ(trv::Gs_PagePath("/w/noext", 3), "/w/noext_3");
    // PNG and JPEG devices write one page per file. TIFF and pdfwrite take every page into one
    // file.
    EXPECT_TRUE(trv::Gs_SinglePageDevice("png16m -r200"));
    EXPECT_TRUE(trv::Gs_SinglePageDevice("jpeg -r200 -dJPEGQ=75"));
    EXPECT_FALSE(trv::Gs_SinglePageDevice("tiffg4 -r200"));
    EXPECT_FALSE(trv::Gs_SinglePageDevice("pdfwrite"));
}

} // namespace
