// The text-entry windows: Esc and Enter, the multi-line form.
#include "shared/dialogs/pop_input.h"

#include "dialog_fixture.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The key press is queued before Main opens its modal loop. Esc brings back the opening text, both
// as the result and in the caller's string, and Answer() reports NG.
TEST_F(Dialogs, InputEscGivesBackTheOpeningTextEnterTheTyped) {
    {
        trv::Pop_Input in;
        std::string text = "old";
        when_shown([&] {
            auto* box = in.findChild<QLineEdit*>("Text1");
            box->setText("typed");
            QTest::keyClick(box, Qt::Key_Escape);
        });
        // The second argument becomes the window title, as the last check shows.
        EXPECT_EQ(in.Main("名前", "ファイル名の変更", text, false, false, false, true), "old");
        EXPECT_EQ(text, "old");
        EXPECT_EQ(in.Answer(), "NG");
        EXPECT_EQ(in.windowTitle(), "ファイル名の変更");
    }
    {
        trv::Pop_Input in;
        std::string text = "old";
        when_shown([&] {
            auto* box = in.findChild<QLineEdit*>("Text1");
            box->setText("new");
            QTest::keyClick(box, Qt::Key_Return);
        });
        // Return accepts the typed text and Answer() reports OK.
        EXPECT_EQ(in.Main("", "t", text, false, false, false, true), "new");
        EXPECT_EQ(in.Answer(), "OK");
    }
    {
        // In the multi-line form, the クリア button empties the text, so the 実行 button then returns
        // an empty string.
        trv::Pop_InputBox in;
        std::string text = "a";
        when_shown([&] {
            in.findChild<QPushButton*>("クリア")->click();
            in.findChild<QPushButton*>("実行")->click();
        });
        EXPECT_EQ(in.Main("", "t", text, false, false, false, true), "");
    }
}

} // namespace
