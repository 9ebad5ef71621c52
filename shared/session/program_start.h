#pragma once
// Starting another program the way every launcher of the suite does: from an
// argument vector (no title, file name or address ever reaches a shell as
// command text), with /bin/sh only for what cannot start directly, and with
// failures reported in the messages and log lines users know.
#include "shared/platform/process.h"

#include <string>
#include <vector>

namespace trv {

// Shell-execute style results: above 32 done, 32 or less failed.
inline constexpr int kShellOk = 33;
inline constexpr int kShellFileNotFound = 2;
inline constexpr int kShellPathNotFound = 3;
inline constexpr int kShellNoAssociation = 31;
inline constexpr int kShellPrintRefused = 29; // the print server refused the job

// The result for a target that does not exist: kShellFileNotFound when the
// folder it names exists (or it names none), kShellPathNotFound when that
// folder is missing too.
[[nodiscard]] int Shell_Missing_Code(const std::string& path);

// True when the text starts with http://, https://, file:// or ftp:// (in any
// case when `any_case`).
[[nodiscard]] bool Is_Address(const std::string& s, bool any_case);
// A document path for another program's command line: absolute, so that a
// name beginning with "-" can never pass for an option. Addresses pass as they are.
[[nodiscard]] std::string Document_Path_Arg(const std::string& path);
// Starts argv; a program that cannot be started directly runs through the
// shell (a script without its execute bit as a file, a shell command with
// its words as parameters). Not waited for, its end is collected unless the
// caller `watched` it: then the caller asks Process_Running until it ends, or
// gives it up with Process_Release.
ProcessResult Start_Program(const std::vector<std::string>& argv, bool wait, const std::string& workdir = {},
                            bool watched = false);
// Starts argv, reporting a failure: the timed-error programs show it for 5
// seconds; the others log it (`where` + command, in the message log when
// `message_log`) and ask Retry/Ignore/Abort. The started process (started
// false when not).
ProcessResult Start_Reported(const std::vector<std::string>& argv, bool wait, const std::string& where,
                             bool message_log, const std::string& workdir = {}, bool watched = false);

} // namespace trv
