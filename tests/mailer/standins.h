#pragma once
// Recording stand-ins first on PATH for the programs a mail is handed to
// (xdg-email, mail clients): each run leaves its name and arguments.
#include "test_util.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace mail_test {

class StandIns {
public:
    StandIns(const std::string& dir, std::initializer_list<const char*> names) : dir_(dir) {
        std::filesystem::create_directories(dir_ + "standin");
        for (const char* n : names)
            std::filesystem::copy_file(trv_test::SourceDir() + "tests/mailer/record_args.sh", dir_ + "standin/" + n,
                                       std::filesystem::copy_options::overwrite_existing);
        for (const char* n : names)
            std::filesystem::permissions(dir_ + "standin/" + n, std::filesystem::perms::owner_all);
        const char* p = std::getenv("PATH");
        old_path_ = p ? p : "/usr/bin:/bin";
        ::setenv("PATH", (dir_ + "standin:" + old_path_).c_str(), 1);
        ::setenv("TRV_RECORD", Record().c_str(), 1);
        // The machine's desktop settings stay out: no mail client is the
        // desktop's own unless a test names one.
        for (const char* var : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_DATA_DIRS"}) {
            const char* v = std::getenv(var);
            saved_.emplace_back(var, v ? std::optional<std::string>(v) : std::nullopt);
            ::setenv(var, (dir_ + "xdg").c_str(), 1);
        }
        std::filesystem::create_directories(dir_ + "xdg/applications");
    }
    ~StandIns() {
        ::setenv("PATH", old_path_.c_str(), 1);
        ::unsetenv("TRV_RECORD");
        ::unsetenv("TRV_RECORD_EXIT");
        for (const auto& [var, value] : saved_) {
            if (value) ::setenv(var.c_str(), value->c_str(), 1);
            else ::unsetenv(var.c_str());
        }
    }
    StandIns(const StandIns&) = delete;
    StandIns& operator=(const StandIns&) = delete;

    [[nodiscard]] std::string Record() const { return dir_ + "record"; }
    [[nodiscard]] std::string Path(const std::string& name) const { return dir_ + "standin/" + name; }
    // Makes `client` the desktop's mail client (the mailto handler).
    void Desktop_Client(const std::string& client) {
        std::ofstream(dir_ + "xdg/mimeapps.list") << "[Default Applications]\nx-scheme-handler/mailto=" << client
                                                  << ".desktop\n";
        std::ofstream(dir_ + "xdg/applications/" + client + ".desktop")
            << "[Desktop Entry]\nType=Application\nName=" << client << "\nExec=" << client << " %u\n";
    }
    // Only the stand-ins on PATH.
    void Alone() { ::setenv("PATH", (dir_ + "standin").c_str(), 1); }
    void Exit_With(int code) { ::setenv("TRV_RECORD_EXIT", std::to_string(code).c_str(), 1); }
    void Clear() { std::filesystem::remove(Record()); }

    // The last run's name and arguments; waits up to `wait_ms` for a program
    // that was not waited for. Empty when none ran.
    [[nodiscard]] std::vector<std::string> Recorded(int wait_ms = 0) const {
        for (int waited = 0; !std::filesystem::exists(Record()) && waited < wait_ms; waited += 20)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        std::ifstream in(Record(), std::ios::binary);
        std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::vector<std::string> out;
        for (std::size_t p = 0, e; (e = all.find('\0', p)) != std::string::npos; p = e + 1) out.push_back(all.substr(p, e - p));
        return out;
    }

private:
    std::string dir_;
    std::string old_path_;
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

} // namespace mail_test
