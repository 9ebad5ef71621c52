#pragma once
// Starting other programs. Outside text never reaches a shell: programs run
// from an argument vector; only a program that cannot be started directly
// (EACCES/ENOEXEC, e.g. a script without its execute bit) is retried through /bin/sh.
#include <string>
#include <vector>

namespace trv {

struct ProcessResult {
    bool started = false;
    int exit_code = -1;   // -1 when not waited for or killed by a signal
    int signal = 0;       // the signal that ended the child; 0 when it exited or was not waited for
    int error = 0;        // errno of a failed start
    int pid = 0;          // the child's id (left running when not waited for)
};

struct ProcessOptions {
    bool wait = true;              // wait for the end (the wait pump keeps windows alive meanwhile)
    std::string stdin_path;        // file for standard input ("" = inherit)
    std::string stdout_path;       // file for standard output ("" = inherit)
    std::string stderr_path;       // file for standard error ("" = inherit)
    std::string workdir;           // "" = current
    int timeout_ms = 0;            // 0 = no limit; the child is killed after it
    std::vector<std::string> env;  // "NAME=VALUE" entries set for the child (over the inherited ones)
    bool reap = false;             // without wait: nobody asks about the child, its end is collected (Process_Release)
};

// While a started program is waited for, `pump` runs every 10 ms so that the
// windows stay alive; without one the wait simply sleeps until the child ends.
// The windows' side installs it (this layer knows nothing of windows).
using WaitPump = void (*)();
void Process_Wait_Pump_Set(WaitPump pump);

// Runs argv[0] (searched on PATH when it has no "/") with the arguments.
// The child gets standard input, output and error and no other descriptor
// of this process.
ProcessResult Process_Run(const std::vector<std::string>& argv, const ProcessOptions& opt = {});

// For a child started without waiting: true while it runs; once it has
// ended (and been reaped) false, with its exit code (-1 after a signal).
[[nodiscard]] bool Process_Running(int pid, int& exit_code);
// For a child started without waiting that nobody will ask about any more:
// its end is collected by a thread that waits for it alone, so that no
// finished child stays behind for as long as this program lives.
void Process_Release(int pid);

// Splits a command line into words: spaces separate, double quotes group.
[[nodiscard]] std::vector<std::string> Cmd_Split(const std::string& command_line);

// The one program search: the first `folder + name` that is a regular file
// (and executable for the current user when `executable`), trying every name
// in a folder before the next folder. An empty folder means the current one.
// "" when none.
[[nodiscard]] std::string Program_Search(const std::vector<std::string>& names,
                                         const std::vector<std::string>& folders, bool executable);
// The names a request stands for: the name itself and, for a name ending in
// ".EXE" (any case), the name without it, since Linux programs carry no extension.
[[nodiscard]] std::vector<std::string> Program_Names(const std::string& name);
// The folders of PATH ("/usr/local/bin:/usr/bin:/bin" when unset), each with
// a trailing "/"; an empty entry stands for the current folder.
[[nodiscard]] std::vector<std::string> Path_Folders();

// Full path of an executable program found on PATH, "" when none. A name
// asked for with ".EXE" is also found without it.
[[nodiscard]] std::string Which(const std::string& name);
// As Which, but the name exactly as given.
[[nodiscard]] std::string Which_Exact(const std::string& name);

} // namespace trv
