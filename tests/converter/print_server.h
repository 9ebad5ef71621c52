#pragma once
// Private print servers (tests/converter/private_cupsd.sh) and accounts of
// this machine for tests that print as real users do.
#include "conv_fixtures.h"
#include "shared/platform/process.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace conv_test {

// Runs a program with no input and its output thrown away; its exit code.
inline int Quiet(const std::vector<std::string>& argv) {
    trv::ProcessOptions opt;
    opt.stdin_path = "/dev/null";
    opt.stdout_path = "/dev/null";
    opt.stderr_path = "/dev/null";
    return trv::Process_Run(argv, opt).exit_code;
}

// The folder of the suite's machine-wide settings (TRV_ETC) of the private
// cupsd in `dir`: the script names it in "etc-trv.path".
inline std::string Server_Etc_Trv(const std::string& dir) {
    std::string path;
    (void)trv::File_Read_Bytes(dir + "etc-trv.path", path);
    while (!path.empty() && (path.back() == '\n' || path.back() == '/')) path.pop_back();
    return path + "/";
}

// One private cupsd in `dir` (which must exist and be readable by all).
class PrintServer {
  public:
    // `env` adds CUPSD_PORT / CUPSD_BACKENDS / CUPSD_TRV_ROOT as the script takes them.
    bool Start(const std::string& dir, const std::vector<std::string>& env = {}) {
        dir_ = dir;
        std::vector<std::string> argv{"env"};
        argv.insert(argv.end(), env.begin(), env.end());
        argv.insert(argv.end(), {"/bin/sh", Script(), "start", dir_, trv_test::BinDir() + "backend/k3621",
                                 trv_test::BinDir() + "K3621"});
        started_ = Quiet(argv) == 0;
        return started_;
    }
    void Stop() {
        if (started_) (void)Quiet({"/bin/sh", Script(), "stop", dir_});
        started_ = false;
    }
    ~PrintServer() { Stop(); }
    [[nodiscard]] std::string Sock() const { return dir_ + "cups.sock"; }
    // The folder of the suite's machine-wide settings (TRV_ETC) of this server.
    [[nodiscard]] std::string Etc_Trv() const { return Server_Etc_Trv(dir_); }
    [[nodiscard]] std::string Cups_Etc() const { return dir_ + "etc"; }
    // A command run against this server.
    [[nodiscard]] std::vector<std::string> Cmd(const std::vector<std::string>& argv) const {
        std::vector<std::string> out{"env", "CUPS_SERVER=" + Sock(), "TRV_ETC=" + Etc_Trv()};
        out.insert(out.end(), argv.begin(), argv.end());
        return out;
    }
    [[nodiscard]] int Jobs() const {
        std::string list = Capture(Cmd({"lpstat", "-o"}));
        int n = 0;
        for (char c : list)
            n += c == '\n';
        return n;
    }
    bool Wait_Idle(int seconds = 120) const {
        for (int i = 0; i < seconds * 10; ++i) {
            if (Jobs() == 0) return true;
            ::usleep(100000);
        }
        return false;
    }

  private:
    static std::string Script() { return trv_test::SourceDir() + "tests/converter/private_cupsd.sh"; }
    std::string dir_;
    bool started_ = false;
};

// An ordinary account of this machine with its home in `home`, removed again.
class Account {
  public:
    bool Create(const std::string& name, const std::string& home) {
        name_ = name;
        home_ = home;
        (void)Quiet({"userdel", name_});
        if (Quiet({"useradd", "-m", "-d", home_, "-s", "/bin/sh", name_}) != 0) return false;
        created_ = true;
        const passwd* pw = ::getpwnam(name_.c_str());
        return pw != nullptr;
    }
    ~Account() {
        if (created_) (void)Quiet({"userdel", name_});
    }
    [[nodiscard]] const std::string& Name() const { return name_; }
    [[nodiscard]] std::string Home() const { return home_ + "/"; }
    [[nodiscard]] std::string Work() const { return Home() + "TRV/USERS/" + name_ + "/PdfWriter/"; }
    // A copy of `from` in the account's home, owned by it.
    std::string Give(const std::string& from, const std::string& name) const {
        std::string to = Home() + name;
        (void)Quiet({"cp", from, to});
        (void)Quiet({"chown", name_ + ":", to});
        return to;
    }
    // argv run as this account (its own environment plus `env`).
    [[nodiscard]] std::vector<std::string> As(const std::vector<std::string>& env,
                                              const std::vector<std::string>& argv) const {
        std::string runuser = trv::File_Exist("/usr/sbin/runuser") ? "/usr/sbin/runuser" : "/sbin/runuser";
        std::vector<std::string> out{runuser, "-u", name_, "--", "env", "HOME=" + home_};
        out.insert(out.end(), env.begin(), env.end());
        out.insert(out.end(), argv.begin(), argv.end());
        return out;
    }

  private:
    std::string name_, home_;
    bool created_ = false;
};

// True when this test can run print servers and accounts (root, cupsd, useradd).
inline std::string Print_Server_Missing() {
    if (::geteuid() != 0) return "a print server's backend runs as root only for root";
    for (const char* p : {"/usr/sbin/cupsd", "/usr/sbin/useradd"})
        if (!trv::File_Exist(p)) return std::string(p) + " is not installed";
    return {};
}

} // namespace conv_test
