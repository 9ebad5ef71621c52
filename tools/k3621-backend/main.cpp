// CUPS backend "k3621": the converter's printer port. CUPS runs it once per
// job with the job's PostScript or PDF on standard input (or in argv[6]); it
// starts K3621 with that data on standard input, as the user who printed,
// without a display, and tells K3621 the job's id, user, title and queue.
// Installed with mode 0700 so that CUPS runs it as root and it can take on
// the job's user before K3621 starts.
//
// CUPS does not check the user name a client gives a job unless the queue
// requires authentication, so root and system accounts are refused unless
// the installation allows them: otherwise any local user could have a
// conversion run as root, or into a service's files.
//
// While it is root the backend reads only what root owns: the machine's
// installation settings and account files. CUPS sets HOME to its temporary
// folder, which the print server's own account can write, so nothing is
// looked up under it. Everything of the user is read by K3621, as the user.
#include "shared/base/install_settings.h"
#include "tools/k3621-backend/job_output.h"
#include "tools/k3621-backend/login_defs.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cups/cups.h>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pwd.h>
#include <string>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#ifndef TRV_K3621_INSTALLED
#define TRV_K3621_INSTALLED "/usr/local/lib/trv/K3621"
#endif

extern char** environ;

namespace {

// Exit codes CUPS understands (cups/backend.h).
constexpr int kBackendOk = 0;
constexpr int kBackendFailed = 1;
constexpr int kBackendCancel = 5;

// How long one conversion may take, in seconds, by the installation
// setting; the same number bounds each process's processor time.
constexpr const char* kSetPrintTimeLimit = "PRINT_TIME_LIMIT";
constexpr int kDefaultTimeLimit = 300;
constexpr int kMaxTimeLimit = 24 * 3600;

// Set by SIGTERM, which CUPS sends when the job is cancelled.
volatile sig_atomic_t g_cancelled = 0;

struct JobArgs {
    std::string id, user, title;
    const char* file = nullptr;  // argv[6], when CUPS gives the job as a file
};

// How a job that cannot be converted ends. "Failed" lets CUPS apply the
// queue's error policy: under "abort-job" (which k3621-setup-printer sets)
// the job shows as aborted and the queue goes on, under "retry-job" it is
// tried again later. Under "stop-printer" (CUPS's default for a queue made
// by hand) one bad job would stop the queue for everybody: there the job is
// cancelled instead, and so when the policy cannot be asked.
int failed_code() {
    const char* printer = std::getenv("PRINTER");
    if (!printer || !*printer) return kBackendCancel;
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0, "/printers/%s", printer);
    ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr,
                 "printer-error-policy");
    ipp_t* response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
    std::string policy;
    if (ipp_attribute_t* a = response ? ippFindAttribute(response, "printer-error-policy", IPP_TAG_NAME) : nullptr)
        policy = ippGetString(a, 0, nullptr);
    ippDelete(response);
    return policy == "abort-job" || policy == "retry-job" ? kBackendFailed : kBackendCancel;
}

bool executable(const std::string& p) {
    struct stat st {};
    return !p.empty() && ::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(p.c_str(), X_OK) == 0;
}

// K3621: TRV_K3621 (set for the server with SetEnv), else beside this
// backend's real file in a build tree (../K3621), else the installed program.
std::string find_converter() {
    if (const char* e = std::getenv("TRV_K3621"); e && executable(e)) return e;
    char buf[PATH_MAX];
    ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n > 0) {
        std::string self(buf, static_cast<std::size_t>(n));
        std::string dir = self.substr(0, self.find_last_of('/'));
        std::string sibling = dir.substr(0, dir.find_last_of('/')) + "/K3621";
        if (executable(sibling)) return sibling;
    }
    return executable(TRV_K3621_INSTALLED) ? TRV_K3621_INSTALLED : std::string();
}

// The conversion's limit in seconds: a whole number from 1 to a day, else
// the default.
int time_limit() {
    const std::string text = trv::Install_Setting_Machine(kSetPrintTimeLimit, "");
    if (text.empty()) return kDefaultTimeLimit;
    char* end = nullptr;
    errno = 0;
    const long v = std::strtol(text.c_str(), &end, 10);
    if (errno != 0 || end == text.c_str() || *end != '\0' || v < 1 || v > kMaxTimeLimit) {
        std::fprintf(stderr, "WARNING: %s=%s is not a number of seconds from 1 to %d; %d is used\n",
                     kSetPrintTimeLimit, text.c_str(), kMaxTimeLimit, kDefaultTimeLimit);
        return kDefaultTimeLimit;
    }
    return static_cast<int>(v);
}

// The job's account: an ordinary account of this machine, or a system one
// when the installation allows it. Null (with the reason in CUPS's log) when
// the job is refused. The settings are read first: reading them may look up
// accounts, which would overwrite getpwnam's result.
const passwd* account_of(const JobArgs& job, const trv::LoginDefs& defs) {
    const bool allow_system = trv::Install_Setting_Machine(trv::kSetPrintSystemUsers, "0") == "1";
    const passwd* pw = ::getpwnam(job.user.c_str());
    if (!pw) {
        std::fprintf(stderr, "ERROR: job %s refused: user \"%s\" has no account here\n", job.id.c_str(),
                     job.user.c_str());
        return nullptr;
    }
    if (!trv::Ordinary_User(pw->pw_uid, defs) && !allow_system) {
        std::fprintf(stderr,
                     "ERROR: job %s refused: \"%s\" (uid %u) is root or a system account (ordinary users have uid "
                     "%u-%u); set PRINT_SYSTEM_USERS=1 in the installation settings to allow it\n",
                     job.id.c_str(), job.user.c_str(), static_cast<unsigned>(pw->pw_uid),
                     static_cast<unsigned>(defs.uid_min), static_cast<unsigned>(defs.uid_max));
        return nullptr;
    }
    return pw;
}

// Takes on the job's user for good (root cannot be regained) and the
// machine's umask for users. A backend that does not run as root keeps its
// own account, and K3621 runs as that. The account actually used; null
// when the switch failed.
const passwd* become_user(const JobArgs& job, const passwd* pw, mode_t user_umask) {
    if (::geteuid() == 0) {
        if (::initgroups(pw->pw_name, pw->pw_gid) != 0 || ::setgid(pw->pw_gid) != 0 || ::setuid(pw->pw_uid) != 0 ||
            (pw->pw_uid != 0 && ::setuid(0) == 0)) {
            std::fprintf(stderr, "ERROR: job %s: cannot switch to user \"%s\"\n", job.id.c_str(), job.user.c_str());
            return nullptr;
        }
    } else if (::geteuid() != pw->pw_uid) {
        std::fprintf(stderr, "INFO: the backend runs as uid %d, not as root: K3621 runs as that user\n",
                     static_cast<int>(::geteuid()));
        pw = ::getpwuid(::geteuid());
        if (!pw) {
            std::fprintf(stderr, "ERROR: job %s: uid %d has no account\n", job.id.c_str(),
                         static_cast<int>(::geteuid()));
            return nullptr;
        }
    }
    // The print server's umask (077) is not the user's: results get the
    // machine's usual one for users, inside the user's private folders.
    ::umask(user_umask);
    const char* home = pw->pw_dir ? pw->pw_dir : "/";
    if (::chdir(home) != 0 && ::chdir("/") != 0) { /* "/" always exists */ }
    return pw;
}

// The environment K3621 runs in: the user's own, no display, what CUPS knows
// of the job (K3621 names the result after the title and joins only jobs of
// the same user and title in this queue), and the server and suite settings
// that the print server passes on. The server's TMPDIR is its spool, which
// the user may not write: it is left out. (The sanitizers' options matter
// only to sanitizer builds of the suite.)
std::vector<std::string> converter_env(const passwd* pw, const JobArgs& job) {
    std::vector<std::string> env{"PATH=/usr/local/bin:/usr/bin:/bin", "QT_QPA_PLATFORM=offscreen", "LANG=C.UTF-8",
                                 std::string("HOME=") + (pw->pw_dir ? pw->pw_dir : "/"),
                                 std::string("USER=") + pw->pw_name, std::string("LOGNAME=") + pw->pw_name};
    const char* queue = std::getenv("PRINTER");
    env.insert(env.end(), {"TRV_JOB_ID=" + job.id, "TRV_JOB_USER=" + job.user, "TRV_JOB_TITLE=" + job.title,
                           "TRV_JOB_QUEUE=" + std::string(queue ? queue : "")});
    for (char** e = environ; *e; ++e) {
        std::string v(*e);
        if (v.rfind("TRV_JOB_", 0) == 0) continue;
        if (v.rfind("TRV_", 0) == 0 || v.rfind("CUPS_SERVER=", 0) == 0 || v.rfind("ASAN_OPTIONS=", 0) == 0 ||
            v.rfind("UBSAN_OPTIONS=", 0) == 0)
            env.push_back(v);
    }
    return env;
}

// Every descriptor above standard error closed: CUPS's status pipe, back and
// side channels are not the job's.
void close_above_stderr() {
    if (::close_range(3, ~0U, 0) == 0) return;
    const long max = ::sysconf(_SC_OPEN_MAX);
    for (long fd = 3; fd < (max > 0 ? max : 1024); ++fd) ::close(static_cast<int>(fd));
}

void on_term(int) { g_cancelled = 1; }

// True once `pid` has ended; it stays unreaped.
bool has_ended(pid_t pid) {
    siginfo_t info{};
    return ::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid;
}

// Ends the conversion's whole process group (K3621 and whatever it
// started): asked first, then forced. `pid` must not be reaped yet, so
// that its group id cannot be taken by another process meanwhile.
void stop_group(pid_t pid) {
    ::kill(-pid, SIGTERM);
    for (int i = 0; i < 40; ++i) {
        if (has_ended(pid)) break;
        ::usleep(50000);
    }
    ::kill(-pid, SIGKILL);
}

// Reaps what the job left (killed above): at most a second, as something
// that left K3621's process group is not waited for.
void reap_leftovers() {
    for (int i = 0; i < 100; ++i) {
        const pid_t w = ::waitpid(-1, nullptr, WNOHANG);
        if (w < 0 && errno != EINTR) return;  // no child left
        if (w == 0) ::usleep(10000);
    }
}

// Starts K3621 with the job on standard input as a process group of its
// own, under the processor-time limit, its output and error into a pipe
// whose read end is `out_fd`. The child's id, or -1 with `reason`.
pid_t start_converter(const std::string& converter, const std::vector<std::string>& env, int limit, int& out_fd,
                      std::string& reason) {
    std::vector<std::string> env_store = env;
    std::vector<char*> envp;
    for (auto& e : env_store) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string arg0 = converter;
    char* child_argv[] = {arg0.data(), nullptr};

    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0) {
        reason = std::string("no pipe for K3621: ") + std::strerror(errno);
        return -1;
    }
    const pid_t pid = ::fork();
    if (pid < 0) {
        reason = std::string("K3621 cannot be started: ") + std::strerror(errno);
        ::close(out[0]);
        ::close(out[1]);
        return -1;
    }
    if (pid == 0) {
        ::setpgid(0, 0);
        ::dup2(out[1], 1);
        ::dup2(out[1], 2);
        close_above_stderr();
        const rlimit cpu{static_cast<rlim_t>(limit), static_cast<rlim_t>(limit) + 5};
        ::setrlimit(RLIMIT_CPU, &cpu);
        ::signal(SIGPIPE, SIG_DFL);
        ::signal(SIGTERM, SIG_DFL);
        ::execve(converter.c_str(), child_argv, envp.data());
        std::fprintf(stderr, "ERROR: cannot start %s: %s\n", converter.c_str(), std::strerror(errno));
        ::_exit(127);
    }
    ::close(out[1]);
    ::setpgid(pid, pid);  // as the child does, so that the group exists whoever runs first
    out_fd = out[0];
    return pid;
}

enum class Ending { Ended, TimedOut, Cancelled };

// Passes what arrives on `fd` to `output` until K3621 (`pid`, left
// unreaped) has ended and its output is read, the limit has passed or the
// job is cancelled. Something K3621 started that still holds the pipe a
// second after K3621's end is not waited for.
Ending relay_output(int fd, pid_t pid, int limit, trv::JobOutput& output) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(limit);
    bool ended = false, eof = false;
    std::chrono::steady_clock::time_point ended_at;
    for (;;) {
        const auto now = std::chrono::steady_clock::now();
        if (g_cancelled) return Ending::Cancelled;
        if (now >= deadline) return Ending::TimedOut;
        if (ended && (eof || now - ended_at > std::chrono::seconds(1))) return Ending::Ended;
        const long long left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count();
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, eof ? 0 : 1, static_cast<int>(std::min<long long>(left, eof ? 10 : 200))) > 0) {
            char buf[4096];
            const ssize_t n = ::read(fd, buf, sizeof buf);
            if (n > 0) output.Feed(buf, static_cast<std::size_t>(n));
            else if (n == 0 || (errno != EINTR && errno != EAGAIN)) eof = true;
        }
        if (!ended && has_ended(pid)) {
            ended = true;
            ended_at = std::chrono::steady_clock::now();
        }
    }
}

// Why the job failed; "" when it was converted.
std::string failure_of(Ending ending, int status, int limit, const trv::JobOutput& output) {
    const std::string setting = std::string(" (") + kSetPrintTimeLimit + ") and was stopped";
    if (ending == Ending::Cancelled) return "the job was cancelled";
    if (ending == Ending::TimedOut)
        return "the conversion took longer than the time limit of " + std::to_string(limit) + " seconds" + setting;
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return {};
    if (WIFSIGNALED(status) && (WTERMSIG(status) == SIGXCPU || WTERMSIG(status) == SIGKILL))
        return "the conversion used more than " + std::to_string(limit) + " seconds of processor time" + setting;
    if (!output.Reason().empty()) return output.Reason();
    return WIFEXITED(status) ? "K3621 ended with status " + std::to_string(WEXITSTATUS(status))
                             : "K3621 was ended by signal " + std::to_string(WTERMSIG(status));
}

// Runs K3621 for the job and passes its output on line by line (JobOutput):
// why it failed, "" when the job was converted. Nothing it started outlives
// it: its process group is ended, and what K3621 leaves comes back to this
// process (a subreaper) to be reaped.
std::string run_converter(const std::string& converter, const std::vector<std::string>& env, int limit) {
    (void)::prctl(PR_SET_CHILD_SUBREAPER, 1);
    int fd = -1;
    std::string reason;
    const pid_t pid = start_converter(converter, env, limit, fd, reason);
    if (pid < 0) return reason;
    trv::JobOutput output([](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); });
    const Ending ending = relay_output(fd, pid, limit, output);
    output.Finish();
    ::close(fd);
    if (ending == Ending::Ended) ::kill(-pid, SIGKILL);
    else stop_group(pid);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    reap_leftovers();
    return failure_of(ending, status, limit, output);
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 1) {
        std::puts("direct k3621 \"Unknown\" \"K3621 document converter\"");
        return kBackendOk;
    }
    if (argc < 6 || argc > 7) {
        std::fprintf(stderr, "Usage: %s job-id user title copies options [file]\n", argv[0]);
        return kBackendFailed;
    }
    std::signal(SIGPIPE, SIG_IGN);
    struct sigaction term {};
    term.sa_handler = on_term;  // no SA_RESTART: the wait for K3621's output wakes up
    ::sigaction(SIGTERM, &term, nullptr);
    if (::geteuid() == 0) ::unsetenv("HOME");
    const JobArgs job{argv[1], argv[2], argv[3], argc == 7 ? argv[6] : nullptr};

    const std::string converter = find_converter();
    if (converter.empty()) {
        std::fprintf(stderr, "ERROR: K3621 is not installed (looked for TRV_K3621 and %s)\n", TRV_K3621_INSTALLED);
        return kBackendFailed;
    }
    if (job.file) {
        // CUPS's spool file, opened while the backend may still read it.
        int fd = ::open(job.file, O_RDONLY | O_CLOEXEC);
        if (fd < 0 || ::dup2(fd, 0) < 0) {
            std::fprintf(stderr, "ERROR: cannot read the job file: %s\n", std::strerror(errno));
            return failed_code();
        }
        ::close(fd);
    }

    const trv::LoginDefs defs = trv::LoginDefs_Load();
    const int limit = time_limit();
    const passwd* pw = account_of(job, defs);
    if (!pw) return failed_code();
    pw = become_user(job, pw, defs.umask);
    if (!pw) return failed_code();

    std::fprintf(stderr, "INFO: job %s: converting for %s\n", job.id.c_str(), pw->pw_name);
    const std::string failure = run_converter(converter, converter_env(pw, job), limit);
    if (failure.empty()) return kBackendOk;
    std::fprintf(stderr, "ERROR: job %s failed: %s\n", job.id.c_str(), failure.c_str());
    return failed_code();
}
