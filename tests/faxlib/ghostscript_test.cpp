// End to end through the m5133 front end: pages rendered by Ghostscript's
// PackBits TIFF device, in the stored forms other tools give them, converted
// in every mode and joined, then read back by libtiff.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>

#include "fax_test_util.h"
#include "test_util.h"

using fax_test::Bitmap;
using fax_test::OutPage;

namespace {

// Runs a command line (no outside text in it but our own temporary paths) and
// returns its standard output.
std::string Shell(const std::string& cmd) {
    std::string out;
    // pclose as the deleter closes the pipe on every return path; a failed popen leaves the output
    // empty.
    std::unique_ptr<FILE, int (*)(FILE*)> p(popen(cmd.c_str(), "r"), pclose);
    if (!p) return out;
    char buf[256];
    while (fgets(buf, sizeof buf, p.get())) out += buf;
    return out;
}

// Single quotes keep spaces and shell characters in a path literal.
std::string Q(const std::string& s) { return "'" + s + "'"; }

std::string M5133(const std::string& args) {
    std::string out = Shell(Q(trv_test::BinDir() + "m5133") + " " + args);
    // The result is the last line.
    while (!out.empty() && out.back() == '\n') out.pop_back();
    // With a single line, rfind gives npos, and npos + 1 wraps to 0, so the whole text is
    // returned; "x\n0\n" gives "0".
    return out.substr(out.rfind('\n') + 1);
}

class GhostscriptPages : public ::testing::Test {
protected:
    // Shared by every test in the suite: the document is written once and rendered at 200, 400 and
    // 200x100 dpi into gs200.tif, gs400.tif and gs200x100.tif. Shell ignores Ghostscript's exit
    // status, so the tests check that each file exists.
    static void SetUpTestSuite() {
        dir_ = new trv_test::TempDir;
        std::ofstream ps(*dir_ / "doc.ps");
        // Each of five pages repeats a text line from y = 60 to 780, strokes a border and fills a
        // circle of radius 30 × page number, so every page differs.
        ps << "%!PS\n/Times-Roman findfont 11 scalefont setfont\n"
              "1 1 5 { /p exch def\n"
              "  60 14 780 { /y exch def 50 y moveto (Page ) show p 2 string cvs show\n"
              "    ( the quick brown fox jumps over the lazy dog, 0123456789 ABCDEFGHIJ) show } for\n"
              "  40 40 moveto 555 40 lineto 555 800 lineto 40 800 lineto closepath stroke\n"
              "  100 400 p 30 mul 0 360 arc fill showpage } for\n";
        ps.close();
        for (const char* r : {"200", "400", "200x100"})
            Shell("gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=tiffpack -sPAPERSIZE=a4 -r" + std::string(r) + " -o " +
                Q(*dir_ / ("gs" + std::string(r) + ".tif")) + " " + Q(*dir_ / "doc.ps"));
    }
    // Frees the directory object created in SetUpTestSuite.
    static void TearDownTestSuite() { delete dir_; }

    static std::string File(const std::string& name) { return *dir_ / name; }
    static trv_test::TempDir* dir_;
};
// Null until SetUpTestSuite runs.
trv_test::TempDir* GhostscriptPages::dir_ = nullptr;

} // namespace

// Each rendering is checked in three stored forms: Ghostscript's file, a tiffcp copy, and a
// black-is-zero rewrite.
TEST_F(GhostscriptPages, ConvertInEveryModeAndStoredForm) {
    struct Source {
        std::string name;
        uint32_t x, y;
    };
    std::vector<Source> sources;
    for (auto [r, x, y] : {std::tuple{"200", 200u, 200u}, std::tuple{"400", 400u, 400u}, std::tuple{"200x100", 200u, 100u}}) {
        const std::string base = std::string("gs") + r;
        ASSERT_TRUE(std::filesystem::exists(File(base + ".tif"))) << "Ghostscript made no " << base;
        sources.push_back({base, x, y});
        // FillOrder 2 with other strips, and black-is-zero, of the same pages.
        Shell("tiffcp -f lsb2msb -r 64 -c packbits " + Q(File(base + ".tif")) + " " + Q(File(base + "-lsb.tif")));
        sources.push_back({base + "-lsb", x, y});
        std::vector<OutPage> pages;
        ASSERT_TRUE(fax_test::ReadTiff(File(base + ".tif"), pages));
        std::vector<fax_test::InPage> inverted;
        for (const OutPage& p : pages) {
            fax_test::InPage in;
            // photometric = 1 makes WriteTiff store black-is-zero from these 1 = black images, so
            // reading back must give the same bits.
            in.image = p.image, in.xres = x, in.yres = y, in.photometric = 1, in.rows_per_strip = 100;
            inverted.push_back(in);
        }
        ASSERT_TRUE(fax_test::WriteTiff(File(base + "-inv.tif"), inverted));
        sources.push_back({base + "-inv", x, y});
    }
    for (const Source& s : sources) {
        std::vector<OutPage> in;
        ASSERT_TRUE(fax_test::ReadTiff(File(s.name + ".tif"), in)) << s.name;
        ASSERT_EQ(in.size(), 5u) << s.name;
        // Mode 9 lies outside 0..3, so for 100 dpi sources it takes ExpectedPage's row-doubling
        // branch.
        for (int mode : {0, 1, 2, 3, 9}) {
            SCOPED_TRACE(s.name + " mode " + std::to_string(mode));
            const std::string out = File("out.tif");
            ASSERT_EQ(M5133("cnv " + Q(File(s.name + ".tif")) + " " + Q(out) + " " + std::to_string(mode)), "0");
            std::vector<OutPage> got;
            ASSERT_TRUE(fax_test::ReadTiff(out, got));
            ASSERT_EQ(got.size(), in.size());
            for (size_t p = 0; p < in.size(); ++p) {
                // Every page of one file shares its resolution, so s.x serves as both the first
                // page's and this page's X resolution.
                const Bitmap want = fax_test::ExpectedPage(in[p].image, in[0].image.w, in[0].image.h, s.x, s.x, s.y, mode);
                EXPECT_TRUE(got[p].image == want) << "page " << p + 1;
            }
            EXPECT_EQ(M5133("pages " + Q(out)), "5");
            // In TIFF numbering, 3 is CCITT Group 3 and 32773 is PackBits.
            EXPECT_EQ(M5133("comptype " + Q(out)), mode == 1 || mode == 3 ? "3" : "32773");
        }
    }
}

TEST_F(GhostscriptPages, TwoAndThreePagesJoinIntoFiveInOrder) {
    const std::string a = File("a.tif"), b = File("b.tif"), joined = File("joined.tif");
    // Pages 1-2 and 3-5 of the document as separate files, as print jobs leave them.
    Shell("tiffcp " + Q(File("gs200.tif") + ",0,1") + " " + Q(a));
    Shell("tiffcp " + Q(File("gs200.tif") + ",2,3,4") + " " + Q(b));
    // Removing the target first makes the first add create it, which the following "-1" expects.
    std::filesystem::remove(joined);
    EXPECT_EQ(M5133("add " + Q(joined) + " " + Q(a)), "-1"); // the first part becomes the target
    EXPECT_EQ(M5133("add " + Q(joined) + " " + Q(b)), "0");
    EXPECT_EQ(M5133("pages " + Q(joined)), "5");
    std::vector<OutPage> whole, got;
    ASSERT_TRUE(fax_test::ReadTiff(File("gs200.tif"), whole));
    ASSERT_TRUE(fax_test::ReadTiff(joined, got));
    ASSERT_EQ(got.size(), 5u);
    for (size_t p = 0; p < 5; ++p) EXPECT_TRUE(got[p].image == whole[p].image) << "page " << p + 1;
    // libtiff's own tiffinfo must find at least one directory in the joined file.
    EXPECT_NE(Shell("tiffinfo " + Q(joined) + " 2>&1").find("TIFF Directory at offset"), std::string::npos);
}

TEST_F(GhostscriptPages, WholeFileCompressionRestoresTheTiff) {
    const std::string packed = File("gs200.pk"), back = File("gs200.back");
    // comp must not answer "0"; uncomp must answer the restored byte count, and the bytes must
    // match the source exactly.
    EXPECT_NE(M5133("comp " + Q(File("gs200.tif")) + " " + Q(packed)), "0");
    EXPECT_EQ(M5133("uncomp " + Q(packed) + " " + Q(back)), std::to_string(std::filesystem::file_size(File("gs200.tif"))));
    EXPECT_EQ(fax_test::ReadFile(back), fax_test::ReadFile(File("gs200.tif")));
}
