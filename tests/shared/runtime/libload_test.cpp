/*
 * Checks that Lib_Symbol reports its failures when called and returns nullptr. A missing library
 * leaves error 53 with the file name "lib<name>.so" in the description. A missing export from a
 * library that was found leaves error 453.
 */
#include "shared/platform/paths.h"
#include "shared/runtime/error_report.h"
#include "shared/runtime/libload.h"
#include "shared/runtime/log.h"
#include "test_util.h"

#include <gtest/gtest.h>

using namespace trv;

TEST(LibLoad, MissingLibraryIsReportedAtTheCall) {
    trv_test::TempDir d;
    Log_Folder_Set(d.str());
    Program_Name_Set("K3621");
    EXPECT_EQ(Lib_Symbol("no_such_lib", "f"), nullptr);
    EXPECT_EQ(Last_Error().number, 53);
    EXPECT_NE(Last_Error().description.find("libno_such_lib.so"), std::string::npos);
    EXPECT_NE(Lib_Path(kLibFax), "") << "found beside the programs";
    EXPECT_EQ(Lib_Symbol(kLibFax, "no_such_export"), nullptr);
    EXPECT_EQ(Last_Error().number, 453);
    Log_Folder_Set("");
}
