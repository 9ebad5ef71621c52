#pragma once
// Real mail servers on 127.0.0.1 for the mail tests: an SMTP sink
// (aiosmtpd) and a POP3 server (dovecot), each started by a small script in
// this folder and stopped when the object goes away. A server that does not
// come up within its bound leaves port() at 0.
#include "test_util.h"

#include <csignal>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <chrono>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace mail_test {

class ServerProcess {
public:
    ServerProcess(const std::string& script, std::vector<std::string> args, const std::string& dir) {
        port_file_ = dir + "port";
        std::vector<std::string> argv = {"/usr/bin/python3", trv_test::SourceDir() + "tests/mailer/" + script,
                                         "--port-file", port_file_};
        argv.insert(argv.end(), args.begin(), args.end());
        std::vector<char*> cargv;
        for (auto& a : argv) cargv.push_back(a.data());
        cargv.push_back(nullptr);
        int fds[2];
        if (::pipe(fds) != 0) return;
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_adddup2(&fa, fds[0], 0);
        posix_spawn_file_actions_addclose(&fa, fds[1]);
        if (posix_spawn(&pid_, cargv[0], &fa, nullptr, cargv.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&fa);
        ::close(fds[0]);
        stdin_ = fds[1];
        // The script writes the port file (by rename) once the server answers.
        for (int i = 0; i < 600 && pid_ > 0; ++i) {
            std::ifstream f(port_file_);
            if (f >> port_) break;
            int status;
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
    ~ServerProcess() {
        if (stdin_ >= 0) ::close(stdin_);
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            int status;
            // Bounded: a server that does not stop within 20 s is killed.
            for (int i = 0; i < 400; ++i) {
                if (::waitpid(pid_, &status, WNOHANG) == pid_) return;
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, &status, 0);
        }
    }
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    [[nodiscard]] int port() const { return port_; }

private:
    std::string port_file_;
    pid_t pid_ = -1;
    int stdin_ = -1;
    int port_ = 0;
};

// A self-signed certificate for "localhost" and 127.0.0.1 made by openssl;
// false when openssl failed.
inline bool Make_Test_Certificate(const std::string& dir) {
    std::string cmd = "openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=localhost"
                      " -addext subjectAltName=DNS:localhost,IP:127.0.0.1 -keyout '" +
                      dir + "key.pem' -out '" + dir + "cert.pem' >/dev/null 2>&1";
    return std::system(cmd.c_str()) == 0;
}

} // namespace mail_test
