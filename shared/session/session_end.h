#pragma once
// The end of a working day: the shutdown scripts of the manage and user
// folders, and ending the session or the machine through the session and
// system managers (who decide whether the user may).
#include <string>
#include <vector>

namespace trv {

// Runs SHUTDOWN.BAT of the manage folder, then that of the user folder.
void Win_down();
// Ends the session (flags 0), powers off (1 or 8) or restarts (2). 1 asked, 0 not.
int Windows_Exit(int flags);
// The command Windows_Exit runs for `flags`.
[[nodiscard]] std::vector<std::string> Exit_Argv(int flags);

} // namespace trv
