/*
 * Starts other programs with posix_spawnp, redirecting standard streams, overriding environment
 * entries and closing every other descriptor in the child. Process_Run retries a program that
 * cannot be executed directly through /bin/sh. It then either returns at once or waits, polling a
 * pidfd and calling the wait pump that Process_Wait_Pump_Set stores in g_pump. Children that are
 * not waited for are collected later by Process_Running or Process_Release. The search helpers
 * feed Which: Program_Names expands a name, Path_Folders splits PATH, and Program_Search tries
 * each name in each folder.
 */
#include "shared/platform/process.h"


#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <algorithm>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <thread>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace trv {

// A quote toggles grouping and is dropped, but it still marks a word, so `a "b c" ""` gives ["a",
// "b c", ""] and `x"y z"` gives ["xy z"].
std::vector<std::string> Cmd_Split(const std::string& s) {
    std::vector<std::string> out;
    std::string cur;
    bool in_word = false, quoted = false;
    for (char c : s) {
        if (c == '"') {
            quoted = !quoted;
            in_word = true;
        } else if ((c == ' ' || c == '\t') && !quoted) {
            if (in_word) out.push_back(cur);
            cur.clear();
            in_word = false;
        } else {
            cur += c;
            in_word = true;
        }
    }
    if (in_word) out.push_back(cur);
    return out;
}

std::string Program_Search(const std::vector<std::string>& names, const std::vector<std::string>& folders,
                           bool executable) {
    for (const auto& folder : folders) {
        for (const auto& name : names) {
            std::string full = folder + name;
            struct stat st {};
            // stat follows links, so a link to a regular file counts as found.
            if (::stat(full.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
                (!executable || ::access(full.c_str(), X_OK) == 0))
                return full;
        }
    }
    return {};
}

std::vector<std::string> Program_Names(const std::string& name) {
    std::vector<std::string> names{name};
    // Only names longer than four characters qualify, so ".exe" alone is never cut down to an
    // empty name; "TOOL.exe" gives ["TOOL.exe", "TOOL"].
    if (name.size() > 4) {
        std::string ext = name.substr(name.size() - 4);
        for (char& c : ext) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (ext == ".EXE") names.push_back(name.substr(0, name.size() - 4));
    }
    return names;
}

std::vector<std::string> Path_Folders() {
    const char* path = std::getenv("PATH");
    std::string p = path ? path : "/usr/local/bin:/usr/bin:/bin";
    std::vector<std::string> folders;
    std::size_t pos = 0;
    // The `<=` lets a trailing colon produce a last empty entry, so "/bin:" gives "/bin/" and
    // "./", and a PATH set to "" gives just "./".
    while (pos <= p.size()) {
        std::size_t end = p.find(':', pos);
        if (end == std::string::npos) end = p.size();
        std::string dir = p.substr(pos, end - pos);
        folders.push_back((dir.empty() ? std::string(".") : dir) + "/");
        pos = end + 1;
    }
    return folders;
}

std::string Which(const std::string& name) {
    // Each name through the whole PATH before the next, so an exact match anywhere wins.
    for (const auto& n : Program_Names(name))
        if (std::string found = Which_Exact(n); !found.empty()) return found;
    return {};
}

std::string Which_Exact(const std::string& name) {
    if (name.empty()) return {};
    // A name containing a slash is not searched; it is returned when executable, whether or not it
    // is a regular file.
    if (name.find('/') != std::string::npos) return ::access(name.c_str(), X_OK) == 0 ? name : std::string();
    return Program_Search({name}, Path_Folders(), true);
}

namespace {

// The pump is read once at the start of each waiting Process_Run, so changing it mid-wait affects
// only later runs.
WaitPump g_pump = nullptr;

int spawn(const std::vector<std::string>& argv, const ProcessOptions& opt, pid_t& pid) {
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    // The files are opened in the child, so a failed open makes the spawn itself fail; output
    // files are truncated and created 0644, less the umask.
    if (!opt.stdin_path.empty())
        posix_spawn_file_actions_addopen(&fa, 0, opt.stdin_path.c_str(), O_RDONLY, 0);
    if (!opt.stdout_path.empty())
        posix_spawn_file_actions_addopen(&fa, 1, opt.stdout_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (!opt.stderr_path.empty())
        posix_spawn_file_actions_addopen(&fa, 2, opt.stderr_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (!opt.workdir.empty()) posix_spawn_file_actions_addchdir_np(&fa, opt.workdir.c_str());
    // Whatever this process holds open (a print server's channels, a log, a
    // socket) is none of the child's business.
    posix_spawn_file_actions_addclosefrom_np(&fa, 3);
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    std::vector<std::string> env_store;
    std::vector<char*> envp;
    // Each inherited entry whose name matches an override is dropped and the overrides are
    // appended; with no overrides the parent's environ is passed unchanged.
    if (!opt.env.empty()) {
        auto name_of = [](const std::string& e) { return e.substr(0, e.find('=')); };
        for (char** e = environ; *e; ++e) {
            std::string entry(*e);
            bool replaced = false;
            for (const auto& o : opt.env) replaced = replaced || name_of(o) == name_of(entry);
            if (!replaced) env_store.push_back(entry);
        }
        env_store.insert(env_store.end(), opt.env.begin(), opt.env.end());
        for (auto& e : env_store) envp.push_back(e.data());
        envp.push_back(nullptr);
    }
    // posix_spawnp returns an error number instead of setting errno, and searches PATH only when
    // args[0] has no slash.
    int rc = posix_spawnp(&pid, args[0], &fa, nullptr, args.data(), opt.env.empty() ? environ : envp.data());
    posix_spawn_file_actions_destroy(&fa);
    return rc;
}

} // namespace

void Process_Wait_Pump_Set(WaitPump pump) { g_pump = pump; }

ProcessResult Process_Run(const std::vector<std::string>& argv, const ProcessOptions& opt) {
    ProcessResult r;
    if (argv.empty() || argv[0].empty()) {
        r.error = ENOENT;
        return r;
    }
    pid_t pid = 0;
    int rc = spawn(argv, opt, pid);
    // The retry hands argv[0] to /bin/sh as a script path, with the remaining arguments kept as
    // separate words.
    if (rc == EACCES || rc == ENOEXEC) {
        // A script without its execute bit or without "#!": run it through the shell
        // as a file (its arguments still travel as separate words).
        std::vector<std::string> sh{"/bin/sh", argv[0]};
        sh.insert(sh.end(), argv.begin() + 1, argv.end());
        rc = spawn(sh, opt, pid);
    }
    if (rc != 0) {
        r.error = rc;
        return r;
    }
    r.started = true;
    r.pid = pid;
    if (!opt.wait) {
        // Without reap, the caller has to collect the child through Process_Running, or it stays a
        // zombie.
        if (opt.reap) Process_Release(pid);
        return r;
    }
    // The child's end wakes us at once through a pidfd; between wake-ups the
    // windows get their turn every 10 ms (headless runs just sleep in poll).
    int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    const WaitPump pump = g_pump;
    const bool interactive = pump != nullptr;
    auto start = std::chrono::steady_clock::now();
    for (;;) {
        int status = 0;
        // The non-blocking check comes first, so a child that has already ended is reported even
        // when the timeout has also run out.
        pid_t w = ::waitpid(pid, &status, WNOHANG);
        if (w == pid) {
            r.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            r.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
            break;
        }
        // Any other waitpid failure, such as a child already reaped elsewhere, ends the wait with
        // exit_code left at -1.
        if (w < 0 && errno != EINTR) break;
        int slice = interactive ? 10 : 1000;
        if (opt.timeout_ms > 0) {
            auto used = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
            if (used.count() >= opt.timeout_ms) {
                ::kill(pid, SIGKILL);
                ::waitpid(pid, &status, 0);
                // The blocking waitpid after SIGKILL reaps the child; exit_code stays -1 and
                // signal records the kill.
                r.signal = SIGKILL;
                break;
            }
            // The slice never overshoots the deadline: timeout 2500 with 2495 ms used and a pump
            // gives min(10, 5) = 5 ms.
            slice = std::min<int>(slice, opt.timeout_ms - static_cast<int>(used.count()));
        }
        if (pidfd >= 0) {
            pollfd p{pidfd, POLLIN, 0};
            ::poll(&p, 1, slice);
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // The pump also runs after the wake-up caused by the child's end; the next pass's waitpid
        // then collects the status.
        if (pump) pump();
    }
    if (pidfd >= 0) ::close(pidfd);
    return r;
}

void Process_Release(int pid) {
    if (pid <= 0) return;
    // The detached thread blocks in waitpid for this one pid, retrying only on EINTR.
    std::thread([pid] {
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
}

bool Process_Running(int pid, int& exit_code) {
    if (pid <= 0) return false;
    int status = 0;
    pid_t w = ::waitpid(pid, &status, WNOHANG);
    // 0 means still running. On a failure, such as a pid already reaped, the function returns
    // false and leaves exit_code untouched.
    if (w == 0) return true;
    if (w == pid) exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return false;
}

} // namespace trv
