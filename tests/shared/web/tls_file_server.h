#pragma once
// The HTTPS server of tls_file_server.py with a certificate made for this
// run: files under <root>/exe/ and their digest pages under <root>/digest/.
#include "test_util.h"

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace trv_test {

class TlsFileServer {
public:
    explicit TlsFileServer(const TempDir& d) : root_(d / "site") {
        std::filesystem::create_directories(root_ + "/exe");
        std::filesystem::create_directories(root_ + "/digest");
        cert_ = d / "cert.pem";
        const std::string key = d / "key.pem";
        const std::string cmd = "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2 "
                                "-subj /CN=127.0.0.1 -addext subjectAltName=IP:127.0.0.1 -keyout '" +
                                key + "' -out '" + cert_ + "' >/dev/null 2>&1";
        if (std::system(cmd.c_str()) != 0) return;
        int fds[2];
        if (::pipe(fds) != 0) return;
        const std::string script = SourceDir() + "tests/shared/web/tls_file_server.py";
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(fds[1], 1);
            ::close(fds[0]);
            ::execlp("python3", "python3", script.c_str(), cert_.c_str(), key.c_str(), root_.c_str(),
                     static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(fds[1]);
        out_ = fds[0]; // open while the server runs; its first line is the port
        std::string line;
        char ch;
        while (line.size() < 16 && ::read(out_, &ch, 1) == 1 && ch != '\n') line += ch;
        port_ = std::atoi(line.c_str());
    }
    ~TlsFileServer() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
        if (out_ >= 0) ::close(out_);
    }
    TlsFileServer(const TlsFileServer&) = delete;
    TlsFileServer& operator=(const TlsFileServer&) = delete;

    [[nodiscard]] int Port() const { return port_; }
    [[nodiscard]] const std::string& CaFile() const { return cert_; }
    [[nodiscard]] std::string Url(const std::string& name) const {
        return "https://127.0.0.1:" + std::to_string(port_) + "/exe/" + name;
    }
    // Puts a file and the text of its digest page on the server.
    void Publish(const std::string& name, const std::string& bytes, const std::string& digest_page) const {
        std::ofstream(root_ + "/exe/" + name, std::ios::binary) << bytes;
        std::ofstream(root_ + "/digest/" + name, std::ios::binary) << digest_page;
    }

private:
    std::string root_, cert_;
    pid_t pid_ = -1;
    int out_ = -1;
    int port_ = 0;
};

} // namespace trv_test
