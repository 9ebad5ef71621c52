/*
 * Checks that Clip_Text sets the done flag to 1 and shows one notice through the installed Ui,
 * recorded as "title|text".
 */
#include "shared/runtime/clip_text.h"
#include "tests/shared/scripted_ui.h"

#include <gtest/gtest.h>

using namespace trv;

namespace {
using V = std::vector<std::string>;
} // namespace

TEST(ClipText, PuttingTextShowsATimedNotice) {
    ScriptedUi ui;
    Ui_Set(&ui);
    int done = 0;
    Clip_Text("copied", done, 2);
    Ui_Set(nullptr);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(ui.notices, V{"確認|clip copied"});
}
