#pragma once
// The error reporter and the frame every procedure runs its failing steps in.
// Every run-time error of the programs ends in VB_Err, which writes one line
// into the error log and, when asked, shows Abort/Retry/Ignore. In the frame
// a step returns 0 or an error number; an error goes to the reporter, whose
// answer decides: Retry runs the step again, Ignore goes on after it, Abort
// (or no question asked) gives up.
#include "shared/base/errmap.h"
#include "shared/runtime/ui.h"

#include <string>

namespace trv {

struct LastError {
    int number = 0;
    std::string description;
    std::string where;
};

// The application title shown in the reporter's box (the program sets it).
void App_Title_Set(const std::string& title);
[[nodiscard]] const std::string& App_Title();

// Reports an error: logs a line and, when ask == -1, asks Abort/Retry/Ignore.
// Returns 0 for number 0 or 70, 1 when ask != -1, otherwise 3 Abort, 4 Retry, 5 Ignore.
int VB_Err(int number, const std::string& description, const std::string& where, int ask = -1);
// As VB_Err, but the line replaces the message log instead of going to the error log.
int VB_Err_Log(int number, const std::string& description, const std::string& where, int ask = -1);
// VB_Err for an errno value (mapped to the run-time error numbers of errmap.h).
int VB_Err_Errno(int err, const std::string& path, const std::string& where, int ask = -1);

[[nodiscard]] const LastError& Last_Error();
void Last_Error_Set(const LastError& e);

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
