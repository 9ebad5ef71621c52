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
#include "shared/base/install_settings.h"
#include "tools/k3621-backend/login_defs.h"

#include <cerrno>
#include <climits>
#include <cups/cups.h>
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

// The environment K3621 runs in: the user's own, no display, and the
// server and suite settings that the print server passes on. The server's
// TMPDIR is its spool, which the user may not write: it is left out.
// (The sanitizers' options matter only to sanitizer builds of the suite.)
std::vector<std::string> child_env(const passwd* pw, const std::vector<std::string>& job) {
    std::vector<std::string> env{"PATH=/usr/local/bin:/usr/bin:/bin", "QT_QPA_PLATFORM=offscreen",
                                 "LANG=C.UTF-8"};
    if (pw) {
        env.push_back(std::string("HOME=") + pw->pw_dir);
        env.push_back(std::string("USER=") + pw->pw_name);
        env.push_back(std::string("LOGNAME=") + pw->pw_name);
    }
    env.insert(env.end(), job.begin(), job.end());
    for (char** e = environ; *e; ++e) {
        std::string v(*e);
        if (v.rfind("TRV_JOB_", 0) == 0) continue;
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
            return failed_code();
        }
        ::close(fd);
    }

    // The job's user: an ordinary account of this machine, or the job is
    // refused. (The settings are read first: reading them may look up
    // accounts, which would overwrite getpwnam's result.) Still root here, so
    // only the machine's own settings count, never a file under a HOME that
    // the print server's account can write.
    const trv::LoginDefs defs = trv::LoginDefs_Load();
    const bool allow_system = trv::Install_Setting_Machine(trv::kSetPrintSystemUsers, "0") == "1";
    const passwd* pw = ::getpwnam(user.c_str());
    if (!pw) {
        std::fprintf(stderr, "ERROR: job %s refused: user \"%s\" has no account here\n", job_id.c_str(),
                     user.c_str());
        return failed_code();
    }
    if (!trv::Ordinary_User(pw->pw_uid, defs) && !allow_system) {
        std::fprintf(stderr,
                     "ERROR: job %s refused: \"%s\" (uid %u) is root or a system account (ordinary users have uid "
                     "%u-%u); set PRINT_SYSTEM_USERS=1 in the installation settings to allow it\n",
                     job_id.c_str(), user.c_str(), static_cast<unsigned>(pw->pw_uid),
                     static_cast<unsigned>(defs.uid_min), static_cast<unsigned>(defs.uid_max));
        return failed_code();
    }
    std::string home = pw->pw_dir ? pw->pw_dir : "/";
    if (::geteuid() == 0) {
        if (::initgroups(pw->pw_name, pw->pw_gid) != 0 || ::setgid(pw->pw_gid) != 0 || ::setuid(pw->pw_uid) != 0 ||
            (pw->pw_uid != 0 && ::setuid(0) == 0)) {
            std::fprintf(stderr, "ERROR: job %s: cannot switch to user \"%s\"\n", job_id.c_str(), user.c_str());
            return failed_code();
        }
    } else if (::geteuid() != pw->pw_uid) {
        std::fprintf(stderr, "INFO: the backend runs as uid %d, not as root: K3621 runs as that user\n",
                     static_cast<int>(::geteuid()));
        pw = ::getpwuid(::geteuid());
        home = pw && pw->pw_dir ? pw->pw_dir : "/tmp";
    }
    // The print server's umask (077) is not the user's: results get the
    // machine's usual one for users, inside the user's private folders.
    ::umask(defs.umask);
    if (::chdir(home.c_str()) != 0 && ::chdir("/") != 0) { /* "/" always exists */ }

    // What CUPS knows of the job: K3621 names the result after the title and
    // joins only jobs of the same user and title in this queue.
    const char* queue = std::getenv("PRINTER");
    std::vector<std::string> job{"TRV_JOB_ID=" + job_id, "TRV_JOB_USER=" + user, "TRV_JOB_TITLE=" + std::string(argv[3]),
                                 "TRV_JOB_QUEUE=" + std::string(queue ? queue : "")};
    std::vector<std::string> env = child_env(pw, job);
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string arg0 = converter;
    char* child_argv[] = {arg0.data(), nullptr};

    std::fprintf(stderr, "INFO: job %s: converting for %s\n", job_id.c_str(), pw ? pw->pw_name : "?");
    pid_t pid = ::fork();
    if (pid < 0) {
        std::fprintf(stderr, "ERROR: fork: %s\n", std::strerror(errno));
        return failed_code();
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
    std::fprintf(stderr, "ERROR: job %s failed: K3621 ended with status %d (its reason is above)\n", job_id.c_str(),
                 WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    return failed_code();
}
