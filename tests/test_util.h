#pragma once
// Small helpers shared by the test suites.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace trv_test {

// A fresh folder under the system temporary folder, removed on destruction.
class TempDir {
public:
    TempDir() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "trvtestXXXXXX").string();
        path_ = ::mkdtemp(tmpl.data()) ? tmpl : std::string();
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    // The folder, ending with "/".
    [[nodiscard]] std::string str() const { return path_ + "/"; }
    [[nodiscard]] std::string operator/(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// The build's bin folder (programs and libraries), from the test environment.
inline std::string BinDir() {
    const char* d = std::getenv("TRV_BIN_DIR");
    return d ? std::string(d) + "/" : std::string();
}

// The source tree, from the test environment.
inline std::string SourceDir() {
    const char* d = std::getenv("TRV_SOURCE_DIR");
    return d ? std::string(d) + "/" : std::string();
}

} // namespace trv_test
