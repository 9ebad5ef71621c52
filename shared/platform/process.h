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
    int error = 0;        // errno of a failed start
};

struct ProcessOptions {
    bool wait = true;              // wait for the end, polling so that windows stay alive
    std::string stdin_path;        // file for standard input ("" = inherit)
    std::string stdout_path;       // file for standard output ("" = inherit)
    std::string stderr_path;       // file for standard error ("" = inherit)
    std::string workdir;           // "" = current
    int timeout_ms = 0;            // 0 = no limit; the child is killed after it
};

// Runs argv[0] (searched on PATH when it has no "/") with the arguments.
ProcessResult Process_Run(const std::vector<std::string>& argv, const ProcessOptions& opt = {});

// The design's launcher: a command line, a window style and whether to wait.
// The command line is split like a shell would split words (quotes respected),
// but never interpreted by one. Returns 1 when started (and, when waiting, ended).
int Shell_run(const std::string& command_line, int window_style = 0, bool wait = false);

// Splits a command line into words: spaces separate, double quotes group.
[[nodiscard]] std::vector<std::string> Cmd_Split(const std::string& command_line);

// Full path of a program found on PATH, "" when none. A name asked for with
// ".EXE" is also found without it.
[[nodiscard]] std::string Which(const std::string& name);
// As Which, but the name exactly as given.
[[nodiscard]] std::string Which_Exact(const std::string& name);

} // namespace trv
