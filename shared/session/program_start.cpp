/*
 * Starts other programs from argument vectors and reports when they fail to start. Start_Program
 * hands argv to Process_Run and retries through /bin/sh only when the first word is not found and
 * is one of a fixed set of shell builtins. Start_Reported loops over Start_Program: it turns the
 * errno into an error number, then either shows a 5-second notice for the timed-error programs or
 * asks through VB_Err or VB_Err_Log, and starts again on answer 4. Shell_Missing_Code, Is_Address
 * and Document_Path_Arg help callers build those vectors.
 */
#include "shared/session/program_start.h"

#include "shared/base/errmap.h"
#include "shared/base/program_names.h"
#include "shared/base/text_search.h"
#include "shared/files/fileops.h"
#include "shared/platform/paths.h"
#include "shared/runtime/error_report.h"
#include "shared/runtime/ui.h"

#include <cerrno>
#include <unistd.h>

namespace trv {

namespace {

// Joins the words with single spaces, e.g. {"ls","-l"} gives "ls -l". The result only goes into
// messages and is never run.
std::string joined(const std::vector<std::string>& words) {
    std::string out;
    for (const auto& w : words)
        out += (out.empty() ? "" : " ") + w;
    return out;
}

bool timed_error_program() {
    // The name is upper-cased before the exact comparison, so entries of kProgramsTimedErrors
    // match only when they are written in upper case.
    const std::string n = Str_UCase(Program_Name());
    for (const char* p : kProgramsTimedErrors)
        if (n == p) return true;
    return false;
}

// Commands of the shell itself: no file to start, so they run through
// /bin/sh with their words as positional parameters, never as command text.
bool shell_builtin(const std::string& name) {
    for (const char* b :
         {"cd", "echo", "exit",   "true", "false", "set",  "export", "type", "umask", "ulimit", "test",
          "[",  ":",    "printf", "pwd",  "read",  "wait", "kill",   "trap", "alias", "command"})
        if (name == b) return true;
    return false;
}

} // namespace

int Shell_Missing_Code(const std::string& path) {
    const std::string folder = Path_Folder(path);
    return folder.empty() || Dir_Exist(folder) ? kShellFileNotFound : kShellPathNotFound;
}

bool Is_Address(const std::string& s, bool any_case) {
    for (const char* p : {"http://", "https://", "file://", "ftp://"})
        if (any_case ? Str_Find(s, p, 0, true) == 0 : s.rfind(p, 0) == 0) return true;
    return false;
}

std::string Document_Path_Arg(const std::string& path) {
    if (path.empty() || path[0] == '/' || Is_Address(path, true)) return path;
    char cwd[4096];
    // A relative path gets the working folder in front. If getcwd fails, "./" goes in front
    // instead, so a leading "-" still cannot read as an option.
    return ::getcwd(cwd, sizeof cwd) ? Folder_Slash(cwd) + path : "./" + path;
}

ProcessResult Start_Program(const std::vector<std::string>& argv, bool wait, const std::string& workdir,
                            bool watched) {
    ProcessOptions opt;
    opt.wait = wait;
    opt.workdir = workdir;
    // Reaping is asked for only when no one waits for the end, neither this call (wait) nor the
    // caller (watched).
    opt.reap = !wait && !watched;
    ProcessResult r = Process_Run(argv, opt);
    // Example: {"cd","/tmp"} becomes /bin/sh -c 'cd "$@"' sh /tmp. Here "sh" fills $0 and /tmp
    // arrives as $1, so it is never parsed as shell text.
    if (!r.started && r.error == ENOENT && !argv.empty() && shell_builtin(argv[0])) {
        std::vector<std::string> sh{"/bin/sh", "-c", argv[0] + " \"$@\"", "sh"};
        sh.insert(sh.end(), argv.begin() + 1, argv.end());
        r = Process_Run(sh, opt);
    }
    return r;
}

ProcessResult Start_Reported(const std::vector<std::string>& argv, bool wait, const std::string& where,
                             bool message_log, const std::string& workdir, bool watched) {
    const std::string command = joined(argv);
    for (;;) {
        ProcessResult r = Start_Program(argv, wait, workdir, watched);
        if (r.started) return r;
        // A failed start that carries error 0 is still reported, as ENOENT.
        const int number = Err_FromErrno(r.error ? r.error : ENOENT, argv.empty() ? std::string() : argv[0]);
        if (timed_error_program()) {
            Ui().Notice(Program_Name() + "/Shell_run/" + command + "/ERR:" + std::to_string(number) + "/" +
                            Err_Description(number),
                        "確認", 5);
            return r;
        }
        const int answer = message_log ? VB_Err_Log(number, Err_Description(number), where + command)
                                       : VB_Err(number, Err_Description(number), where + command);
        if (answer != 4) return r; // Retry starts again; Ignore and Abort give up
    }
}

} // namespace trv
