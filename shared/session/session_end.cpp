/*
 * Ends the working day. Win_down runs SHUTDOWN.BAT from the manage folder and then from the user
 * folder. Windows_Exit runs the systemctl or loginctl command that Exit_Argv picks for the flags,
 * and reports whether it exited 0.
 */
#include "shared/session/session_end.h"

#include "shared/base/errmap.h"
#include "shared/base/program_names.h"
#include "shared/files/fileops.h"
#include "shared/platform/sysinfo.h"
#include "shared/runtime/error_report.h"
#include "shared/session/identity.h"
#include "shared/session/program_start.h"

#include <cstdlib>

namespace trv {

void Win_down() {
    const std::string manage = Trv_Folders().manage + "SHUTDOWN.BAT";
    const std::string user = Trv_Folders().user + "SHUTDOWN.BAT";
    for (const std::string& script : {manage, user}) {
        // When both folders give the same path, the second pass stops instead of running that
        // script twice. &script tells the second element from the first.
        if (&script != &manage && user == manage) break;
        if (!File_Exist(script)) continue;
        for (;;) {
            ProcessResult r = Start_Program({script, kProgramShutdownCaller}, true);
            if (r.started) break;
            const int number = Err_FromErrno(r.error, script);
            const int answer = VB_Err(number, Err_Description(number), "Win_down");
            if (answer == 4) continue; // Retry
            if (answer == 5) break;    // Ignore: the next script
            return;                    // Abort
        }
    }
}

std::vector<std::string> Exit_Argv(int flags) {
    if (flags & 2) return {"systemctl", "reboot"};
    // Flag 2 is tested first, so flags 3 restarts rather than powering off.
    if (flags & (1 | 8)) return {"systemctl", "poweroff"};
    const char* session = std::getenv("XDG_SESSION_ID");
    if (session && *session) return {"loginctl", "terminate-session", session};
    // Without XDG_SESSION_ID, every session of the login name is ended, not just one.
    return {"loginctl", "terminate-user", Login_Name()};
}

int Windows_Exit(int flags) {
    ProcessResult r = Start_Program(Exit_Argv(flags), true);
    return r.started && r.exit_code == 0 ? 1 : 0;
}

} // namespace trv
