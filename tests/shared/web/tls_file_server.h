#pragma once
// The HTTPS server of tls_file_server.py with a certificate made for this
// run: files under <root>/exe/ and their digest pages under <root>/digest/.
#include "tls_script_server.h"

#include <filesystem>
#include <fstream>
#include <string>

namespace trv_test {

class TlsFileServer {
public:
    explicit TlsFileServer(const TempDir& d)
        : root_(Site(d)), server_(d, SourceDir() + "tests/shared/web/tls_file_server.py", {root_}) {}

    [[nodiscard]] int Port() const { return server_.Port(); }
    [[nodiscard]] const std::string& CaFile() const { return server_.CaFile(); }
    [[nodiscard]] std::string Url(const std::string& name) const {
        return "https://127.0.0.1:" + std::to_string(Port()) + "/exe/" + name;
    }
    // Puts a file and the text of its digest page on the server.
    void Publish(const std::string& name, const std::string& bytes, const std::string& digest_page) const {
        std::ofstream(root_ + "/exe/" + name, std::ios::binary) << bytes;
        std::ofstream(root_ + "/digest/" + name, std::ios::binary) << digest_page;
    }

    // Moves the file (and, with `digest_too`, its digest page) to the same path under `base`.
    void Move(const std::string& name, const std::string& base, bool digest_too) const {
        std::ofstream(root_ + "/moved/" + name, std::ios::binary) << base;
        if (digest_too) std::ofstream(root_ + "/moved/" + name + ".digest", std::ios::binary) << base;
    }

private:
    static std::string Site(const TempDir& d) {
        const std::string root = d / "site";
        std::filesystem::create_directories(root + "/exe");
        std::filesystem::create_directories(root + "/digest");
        std::filesystem::create_directories(root + "/moved");
        return root;
    }

    std::string root_;
    TlsScriptServer server_;
};

} // namespace trv_test
