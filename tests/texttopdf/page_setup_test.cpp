// The page of a text job from the options the print server passes.
#include "tools/k3621-texttopdf/page_setup.h"

#include <gtest/gtest.h>

namespace {

// Page_Setup gives sizes in points. With nothing given the paper is A4 (595 x 842), with margins
// of 42.5 and a line pitch of 12. media or PageSize wins over the driver file's paper, and unknown
// names keep the default. landscape or orientation-requested=4 swaps width and height. lpi=8 gives
// a pitch of 72/8 = 9. Margins of 300 + 300 leave nothing of 595, so both defaults stay; bad or
// non-positive numbers are ignored.
TEST(PageSetup, PaperOrientationMarginsAndPitch) {
    struct Case {
        const char* name;
        std::string options, ppd_paper;
        double width, height, left, top, pitch, cpi;
    } cases[] = {
        {"nothing given: A4", "", "", 595, 842, 42.5, 42.5, 12, 0},
        {"the driver file's default", "", "Letter", 612, 792, 42.5, 42.5, 12, 0},
        {"media over the driver file", "media=A3", "Letter", 842, 1191, 42.5, 42.5, 12, 0},
        {"IPP media name with a tray", "media=jis_b5_182x257mm,tray-1", "A4", 516, 729, 42.5, 42.5, 12, 0},
        {"PageSize", "PageSize=Legal", "A4", 612, 1008, 42.5, 42.5, 12, 0},
        {"unknown paper keeps the default", "media=Tabloid", "A4", 595, 842, 42.5, 42.5, 12, 0},
        {"landscape", "landscape", "A4", 842, 595, 42.5, 42.5, 12, 0},
        {"orientation-requested=4", "orientation-requested=4 media=A5", "", 595, 420, 42.5, 42.5, 12, 0},
        {"margins, lines and characters per inch", "page-left=72 page-top=36 lpi=8 cpi=12", "A4", 595, 842, 72, 36, 9, 12},
        {"margins leaving no room are not taken", "page-left=300 page-right=300", "A4", 595, 842, 42.5, 42.5, 12, 0},
        {"numbers that are not numbers", "page-left=abc lpi=0 cpi=-3", "A4", 595, 842, 42.5, 42.5, 12, 0},
    };
    for (const Case& c : cases) {
        trv::PageSetup p = trv::Page_Setup(c.options, c.ppd_paper);
        EXPECT_EQ(p.width, c.width) << c.name;
        EXPECT_EQ(p.height, c.height) << c.name;
        EXPECT_EQ(p.left, c.left) << c.name;
        EXPECT_EQ(p.top, c.top) << c.name;
        // Only the pitch is derived by division, so it alone is compared as a double within
        // rounding.
        EXPECT_DOUBLE_EQ(p.line_pitch, c.pitch) << c.name;
        EXPECT_EQ(p.cpi, c.cpi) << c.name;
    }
}

// Only the *DefaultPageSize line counts, read up to its CR or LF; *DefaultPageRegion or no such
// line gives "".
TEST(PageSetup, DefaultPaperOfTheDriverFile) {
    EXPECT_EQ(trv::Ppd_Default_PageSize("*PPD-Adobe: \"4.3\"\n*DefaultPageSize: A4\r\n*PageSize A4/A4: \"\"\n"), "A4");
    EXPECT_EQ(trv::Ppd_Default_PageSize("*DefaultPageRegion: B5\n"), "");
    EXPECT_EQ(trv::Ppd_Default_PageSize(""), "");
}

} // namespace
