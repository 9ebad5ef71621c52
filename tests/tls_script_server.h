#pragma once
// A Python HTTPS server on 127.0.0.1 for the tests, with a certificate made
// for this run. The script is started as `SCRIPT CERT KEY ARGS...` and prints
// its port on its first line once it listens; it runs until this object goes.
#include "test_util.h"

#include <csignal>
#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace trv_test {

class TlsScriptServer {
public:
    TlsScriptServer(const TempDir& d, const std::string& script, const std::vector<std::string>& args = {}) {
        cert_ = d / "cert.pem";
        const std::string key = d / "key.pem";
        const std::string cmd = "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2 "
                                "-subj /CN=127.0.0.1 -addext subjectAltName=IP:127.0.0.1,DNS:localhost -keyout '" +
                                key + "' -out '" + cert_ + "' >/dev/null 2>&1";
        if (std::system(cmd.c_str()) != 0) return;
        int fds[2];
        if (::pipe(fds) != 0) return;
        const char* python = ::access("/usr/bin/python3", X_OK) == 0 ? "/usr/bin/python3" : "python3";
        std::vector<std::string> words = {python, script, cert_, key};
        words.insert(words.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (std::string& w : words) argv.push_back(w.data());
        argv.push_back(nullptr);
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(fds[1], 1);
            ::close(fds[0]);
            ::execvp(python, argv.data());
            ::_exit(127);
        }
        ::close(fds[1]);
        // The port line; the pipe stays open while the server runs.
        out_ = fds[0];
        std::string line;
        char ch;
        while (line.size() < 16 && ::read(out_, &ch, 1) == 1 && ch != '\n') line += ch;
        port_ = std::atoi(line.c_str());
    }
    ~TlsScriptServer() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
        if (out_ >= 0) ::close(out_);
    }
    TlsScriptServer(const TlsScriptServer&) = delete;
    TlsScriptServer& operator=(const TlsScriptServer&) = delete;

    [[nodiscard]] int Port() const { return port_; }
    [[nodiscard]] const std::string& CaFile() const { return cert_; }

private:
    std::string cert_;
    pid_t pid_ = -1;
    int out_ = -1;
    int port_ = 0;
};

} // namespace trv_test
