/*
 * Checks that Wait hands control to the installed UI's event processing in 10 ms steps, counting
 * the calls through a ScriptedUi subclass installed with Ui_Set.
 */
#include "shared/runtime/wait.h"
#include "tests/shared/scripted_ui.h"

#include <gtest/gtest.h>

using namespace trv;

namespace {
class CountingUi : public ScriptedUi {
public:
    int events = 0;
    void ProcessEvents() override { ++events; }
};
} // namespace

TEST(Wait, StepsOfTenMillisecondsLetTheWindowsRun) {
    CountingUi counting;
    Ui_Set(&counting);
    Wait(100);
    // 100 ms gives 11 calls and 0 ms still gives one, so events are processed once more than the
    // number of whole steps.
    EXPECT_EQ(counting.events, 11) << "100 ms are 11 steps of 10 ms";
    counting.events = 0;
    Wait(0);
    EXPECT_EQ(counting.events, 1);
    // counting is a local, so the UI is unset before it goes out of scope.
    Ui_Set(nullptr);
}
