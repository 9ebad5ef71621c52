// The timed message window.
#include "shared/dialogs/pop_msg.h"

#include "dialog_fixture.h"

#include <QTest>
#include <gtest/gtest.h>

namespace {

// Tick is driven by hand until the window hides. With 3 seconds the title shows 2, then 1, then 1
// again on the tick that closes it.
TEST_F(Dialogs, TimedMessageClosesOnItsLastTick) {
    trv::Pop_msg m;
    QStringList captions;
    when_shown([&] {
        while (m.isVisible()) {
            m.Tick();
            captions << m.windowTitle();
        }
    });
    m.Main("clip /a.PDF", 3, true, "確認");
    EXPECT_EQ(captions, QStringList({"2", "1", "1"}));
    EXPECT_FALSE(m.isVisible());
}

} // namespace
