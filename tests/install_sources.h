#pragma once
// Where an installation setting comes from: one table that the programs'
// reader and the C libraries' reader are both run over. Each row sets up the
// environment, the user's file and the machine's file under a test folder
// and names the source whose value must win ("" when none may).
#include "test_util.h"

#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace trv_test {

struct InstallSources {
    const char* name;
    bool env, user, machine;
    // Running as root: the machine's file belongs to another account, or its
    // folder is open to others; the user's file belongs to another account.
    bool machine_foreign, machine_folder_open, user_foreign;
    const char* winner;         // "env", "user", "machine" or ""
    const char* winner_as_root; // the same when the test runs as root
};

inline constexpr InstallSources kInstallSources[] = {
    {"nothing set", false, false, false, false, false, false, "", ""},
    {"the user's file", false, true, false, false, false, false, "user", "user"},
    {"the machine's file", false, false, true, false, false, false, "machine", "machine"},
    {"the user's file before the machine's", false, true, true, false, false, false, "user", "user"},
    {"the environment before both", true, true, true, false, false, false, "env", "env"},
    {"a machine file of another account", false, false, true, true, false, false, "machine", ""},
    {"a machine file in a folder open to others", false, false, true, false, true, false, "machine", ""},
    {"a user file of another account", false, true, true, false, false, true, "user", "machine"},
};

// Writes `key` with `value_of(source)` into the sources the row names, under
// `d`, and points TRV_ROOT and TRV_ETC there. Undo with Clear_Install_Sources.
template <class ValueOf>
void Apply_Install_Sources(const InstallSources& row, const TempDir& d, const std::string& key, ValueOf value_of) {
    const std::string root = d / "root/", etc = d / "etc-trv/";
    ::mkdir(root.c_str(), 0755);
    ::mkdir((root + "MANAGE").c_str(), 0755);
    ::mkdir(etc.c_str(), row.machine_folder_open ? 0777 : 0755);
    ::chmod(etc.c_str(), row.machine_folder_open ? 0777 : 0755); // whatever the umask
    ::setenv("TRV_ROOT", root.c_str(), 1);
    ::setenv("TRV_ETC", etc.c_str(), 1);
    const auto put = [&](const std::string& path, const std::string& source, bool foreign) {
        std::ofstream(path) << "OTHER=1\r\n" << key << "=" << value_of(source) << "\r\n";
        if (foreign) (void)::chown(path.c_str(), 65534, 65534); // nobody
    };
    if (row.user) put(root + "MANAGE/TRV_INSTALL.ini", "user", row.user_foreign);
    if (row.machine) put(etc + "TRV_INSTALL.ini", "machine", row.machine_foreign);
    if (row.env) ::setenv(("TRV_" + key).c_str(), value_of("env").c_str(), 1);
}

inline void Clear_Install_Sources(const std::string& key) {
    ::unsetenv(("TRV_" + key).c_str());
    ::unsetenv("TRV_ROOT");
    ::unsetenv("TRV_ETC");
}

inline std::string Install_Winner(const InstallSources& row) {
    return ::geteuid() == 0 ? row.winner_as_root : row.winner;
}

} // namespace trv_test
