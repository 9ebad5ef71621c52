// The self-answering Yes/No question: countdown, keys, buttons.
#include "shared/dialogs/pop_yesno.h"

#include "dialog_fixture.h"

#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Each tick lowers the count in the title from 5. The box stays open for seconds + 1 ticks, ending
// at -1, and then returns the preset, where an empty or OK preset means YES.
TEST_F(Dialogs, YesNoCountdownReturnsThePresetAfterSecondsPlusOneTicks) {
    struct Case {
        const char* preset;
        const char* answer;
    };
    for (const Case c : {Case{"NO", "NO"}, Case{"", "YES"}, Case{"OK", "YES"}}) {
        trv::POP_YESNO box;
        QStringList captions;
        when_shown([&] {
            // Stops at 6 ticks or when the box hides, so a countdown that does not end cannot hang
            // the test.
            for (int i = 0; i < 6 && box.isVisible(); ++i) {
                box.Tick();
                captions << box.windowTitle();
            }
        });
        EXPECT_EQ(box.Main(nullptr, "続けますか", c.preset, 5, true), c.answer) << c.preset;
        EXPECT_EQ(captions, QStringList({"4", "3", "2", "1", "0", "-1"}));
    }
}

TEST_F(Dialogs, YesNoKeysAndButtons) {
    const std::pair<Qt::Key, const char*> keys[] = {{Qt::Key_Y, "YES"}, {Qt::Key_N, "NO"}};
    for (const auto& [key, answer] : keys) {
        trv::POP_YESNO box;
        // An init-capture copies key, since a structured binding cannot be captured by name before
        // C++20.
        when_shown([&, key = key] { QTest::keyClick(&box, key); });
        EXPECT_EQ(box.Main(nullptr, "q", "NO", 0, true), answer);
    }
    trv::POP_YESNO box;
    // The Y and N keys answer whatever the preset is, and the button named X returns "X".
    when_shown([&] { box.findChild<QPushButton*>("X")->click(); });
    EXPECT_EQ(box.Main(nullptr, "q", "YES", 0, true), "X");
}

} // namespace
