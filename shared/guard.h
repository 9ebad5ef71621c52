#pragma once
// The frame every procedure of the library runs its failing steps in: a step
// returns 0 or an error number; an error goes to the reporter, whose answer
// decides: Retry runs the step again, Ignore goes on after it, Abort (or no
// question asked) gives up.
#include "shared/errmap.h"
#include "shared/log.h"

#include <string>

namespace trv {

enum class StepEnd { Done, Ignored, Abort };

// What a step does with error 70 (another program holds the file).
enum class On70 {
    Report,    // like any error (the reporter asks nothing for 70, so the step gives up)
    Return,    // wait 10 ms and give up without a report
    WaitRetry, // wait 10 ms and run the step again, as often as needed
};

void Guard_Wait10();

// Runs `step` in the frame. `err` receives the last error number (kept when the step succeeds).
template <class F>
StepEnd Guarded(const std::string& where, int& err, F&& step, On70 on70 = On70::Report, int ask = -1,
                const std::string& description_suffix = {}) {
    for (;;) {
        int e = step();
        if (e == 0) return StepEnd::Done;
        err = e;
        if (e == kErrPermission && on70 == On70::WaitRetry) {
            Guard_Wait10();
            continue;
        }
        if (e == kErrPermission && on70 == On70::Return) {
            Guard_Wait10();
            return StepEnd::Abort;
        }
        int answer = VB_Err(e, Err_Description(e) + description_suffix, where, ask);
        if (answer == 4) continue;
        return answer == 5 ? StepEnd::Ignored : StepEnd::Abort;
    }
}

} // namespace trv
