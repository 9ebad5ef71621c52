#include "shared/runtime/libload.h"
#include "test_util.h"
#include "tests/shared/scripted_ui.h"

#include <gtest/gtest.h>

using namespace trv;

// Loading a library registers the program's message handler with it, so the
// libraries' messages reach the program's own message path (here scripted).
TEST(LibraryMessages, ReachTheProgramsMessagePath) {
    ScriptedUi ui;
    Ui_Set(&ui);
    trv_test::TempDir d;
    auto get = Lib_Func<int32_t(const char*, char*, char*)>(kLibUtil, "File_DateTime_Get");
    ASSERT_NE(get, nullptr);
    char date[11], time[9];
    EXPECT_EQ(get((d / "missing").c_str(), date, time), -1);
    auto link = Lib_Func<int32_t(const char*, const char*, const char*, int32_t)>(kLibNet, "CreateShortCut");
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link((d / "no/such/x.lnk").c_str(), "/bin/true", "", 1), 0);
    Ui_Set(nullptr);
    ASSERT_EQ(ui.asked.size(), 2u);
    EXPECT_EQ(ui.asked[0].text, "File Open Error");
    EXPECT_EQ(ui.asked[0].title, d / "missing");
    EXPECT_EQ(ui.asked[1].text, "ショートカット作成エラー");
}
