// CUPS backend "k3621": the converter's printer port. CUPS runs it once per
// job with the job's PostScript on standard input (or in argv[6]); it starts
// K3621 with that data on standard input, as the user who printed, without a
// display. Installed with mode 0700 so that CUPS runs it as root and it can
// take on the job's user before K3621 starts.
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <string>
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

// The environment K3621 runs in: the user's own, no display, and the
// server and suite settings that the print server passes on. The server's
// TMPDIR is its spool, which the user may not write: it is left out.
// (The sanitizers' options matter only to sanitizer builds of the suite.)
std::vector<std::string> child_env(const passwd* pw) {
    std::vector<std::string> env{"PATH=/usr/local/bin:/usr/bin:/bin", "QT_QPA_PLATFORM=offscreen",
                                 "LANG=C.UTF-8"};
    if (pw) {
        env.push_back(std::string("HOME=") + pw->pw_dir);
        env.push_back(std::string("USER=") + pw->pw_name);
        env.push_back(std::string("LOGNAME=") + pw->pw_name);
    }
    for (char** e = environ; *e; ++e) {
        std::string v(*e);
        if (v.rfind("TRV_", 0) == 0 || v.rfind("CUPS_SERVER=", 0) == 0 || v.rfind("ASAN_OPTIONS=", 0) == 0 ||
            v.rfind("UBSAN_OPTIONS=", 0) == 0)
            env.push_back(v);
    }
    return env;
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
    const std::string job_id = argv[1], user = argv[2];

    std::string converter = find_converter();
    if (converter.empty()) {
        std::fprintf(stderr, "ERROR: K3621 is not installed (looked for TRV_K3621 and %s)\n", TRV_K3621_INSTALLED);
        return kBackendFailed;
    }
    if (argc == 7) {
        int fd = ::open(argv[6], O_RDONLY | O_CLOEXEC);
        if (fd < 0 || ::dup2(fd, 0) < 0) {
            std::fprintf(stderr, "ERROR: cannot read the job file: %s\n", std::strerror(errno));
            return kBackendCancel;
        }
        ::close(fd);
    }

    // The job's user: an account of this machine, or the job is refused.
    const passwd* pw = ::getpwnam(user.c_str());
    if (!pw) {
        std::fprintf(stderr, "ERROR: job %s: user \"%s\" has no account here\n", job_id.c_str(), user.c_str());
        return kBackendCancel;
    }
    std::string home = pw->pw_dir ? pw->pw_dir : "/";
    if (::geteuid() == 0) {
        if (::initgroups(pw->pw_name, pw->pw_gid) != 0 || ::setgid(pw->pw_gid) != 0 || ::setuid(pw->pw_uid) != 0 ||
            (pw->pw_uid != 0 && ::setuid(0) == 0)) {
            std::fprintf(stderr, "ERROR: job %s: cannot switch to user \"%s\"\n", job_id.c_str(), user.c_str());
            return kBackendCancel;
        }
    } else if (::geteuid() != pw->pw_uid) {
        std::fprintf(stderr, "INFO: the backend runs as uid %d, not as root: K3621 runs as that user\n",
                     static_cast<int>(::geteuid()));
        pw = ::getpwuid(::geteuid());
        home = pw && pw->pw_dir ? pw->pw_dir : "/tmp";
    }
    // The print server's umask (077) is not the user's: results get the usual modes.
    ::umask(022);
    if (::chdir(home.c_str()) != 0 && ::chdir("/") != 0) { /* "/" always exists */ }

    std::vector<std::string> env = child_env(pw);
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string arg0 = converter;
    char* child_argv[] = {arg0.data(), nullptr};

    std::fprintf(stderr, "INFO: job %s: converting for %s\n", job_id.c_str(), pw ? pw->pw_name : "?");
    pid_t pid = ::fork();
    if (pid < 0) {
        std::fprintf(stderr, "ERROR: fork: %s\n", std::strerror(errno));
        return kBackendFailed;
    }
    if (pid == 0) {
        // K3621 writes the result's path on standard output: into the server's log.
        ::dup2(2, 1);
        ::execve(converter.c_str(), child_argv, envp.data());
        std::fprintf(stderr, "ERROR: cannot start %s: %s\n", converter.c_str(), std::strerror(errno));
        ::_exit(127);
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return kBackendOk;
    std::fprintf(stderr, "ERROR: job %s: K3621 ended with status %d\n", job_id.c_str(),
                 WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    return kBackendCancel;
}
