// The user's own default printer lives in the lpoptions file that
// `lpoptions -d` writes: setting it keeps every other line.
#include "shared/platform/fd_io.h"
#include "shared/platform/printers.h"
#include "test_util.h"

#include <cstdlib>
#include <gtest/gtest.h>

using namespace trv;

TEST(Printers, UserDefaultIsSetAndRemovedInLpoptions) {
    trv_test::TempDir home;
    // HOME is pointed at a temporary folder so the real lpoptions file is never touched.
    const std::string old = std::getenv("HOME") ? std::getenv("HOME") : "";
    ::setenv("HOME", home.str().c_str(), 1);
    const std::string file = home / ".cups/lpoptions";
    struct Case {
        std::string before, printer, after;
    } cases[] = {
        {"", "K3621", "Default K3621\n"},
        {"Default OFFICE sides=two-sided-long-edge\nDest K3621 PageSize=A4\n", "K3621",
         "Dest OFFICE sides=two-sided-long-edge\nDefault K3621 PageSize=A4\n"},
        {"Default K3621\nDest OFFICE/draft ColorModel=Gray\n", "", "Dest OFFICE/draft ColorModel=Gray\n"},
        {"Default K3621\n", "OFFICE", "Default OFFICE\n"},
    };
    for (const Case& c : cases) {
        // Each case starts with no .cups folder; the first case leaves it absent, so setting the
        // default has to create the folder and the file.
        ASSERT_EQ(::system(("rm -rf '" + home.str() + ".cups'").c_str()), 0);
        if (!c.before.empty()) {
            ASSERT_EQ(::system(("mkdir -p '" + home.str() + ".cups'").c_str()), 0);
            ASSERT_EQ(File_Replace_Atomic(file, c.before), 0);
        }
        ASSERT_EQ(Printer_User_Default_Set(c.printer), 0) << c.before;
        std::string text;
        ASSERT_EQ(Path_Read_All(file, text), 0);
        EXPECT_EQ(text, c.after) << c.before;
        // Reading the default back gives the name that was set, and "" after a removal.
        EXPECT_EQ(Printer_User_Default(), c.printer) << c.before;
    }
    ::setenv("HOME", old.c_str(), 1);
}
