/*
 * Pauses in 10 ms steps and runs the port's events after each step. A wait of 25 ms gives three
 * steps; 0 or less gives one.
 */
#include "shared/runtime/wait.h"

#include "shared/runtime/ui.h"

#include <chrono>
#include <thread>

namespace trv {

void Wait(int ms) {
    for (int i = 0, n = (ms < 0 ? 0 : ms) / 10 + 1; i < n; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        Ui().ProcessEvents();
    }
}

void Wait_Sec(int seconds) { Wait(seconds * 1000); }

} // namespace trv
