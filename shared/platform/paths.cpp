#include "shared/platform/paths.h"

#include <cstdlib>
#include <limits.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace trv {

namespace {
std::string g_program_name;
}

std::string Exe_Path() {
    char buf[PATH_MAX];
    ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return {};
    return std::string(buf, static_cast<std::size_t>(n));
}

std::string Exe_Folder() {
    std::string p = Exe_Path();
    auto slash = p.find_last_of('/');
    return slash == std::string::npos ? std::string("./") : p.substr(0, slash + 1);
}

std::string Program_Name() {
    if (!g_program_name.empty()) return g_program_name;
    std::string p = Exe_Path();
    std::string name = p.substr(p.find_last_of('/') + 1);
    auto dot = name.find_last_of('.');
    if (dot != std::string::npos && dot > 0) name.resize(dot);
    return name;
}

void Program_Name_Set(const std::string& name) { g_program_name = name; }

bool Root_Private_Umask() {
    const std::string home = Home_Dir(), root = Root_Dir();
    if (home == "/" || root.compare(0, home.size(), home) != 0) return false;
    const mode_t old = ::umask(077);
    ::umask(old | 077);
    return true;
}

bool Is_Build_Tree(const std::string& folder) {
    // A build tree holds CMakeCache.txt at its top; programs and libraries
    // sit at most a few levels below it (bin/, tools/x/).
    std::string dir = Folder_Slash(folder);
    for (int up = 0; up < 4 && !dir.empty(); ++up) {
        if (::access((dir + "CMakeCache.txt").c_str(), F_OK) == 0) return true;
        if (dir == "/") break;
        std::string::size_type slash = dir.rfind('/', dir.size() - 2);
        if (slash == std::string::npos) break;
        dir = dir.substr(0, slash + 1);
    }
    return false;
}

std::string Program_Folder_For(const std::string& exe_folder) {
    // An installed program never writes beside itself (for root the install
    // folder is writable, and settings or logs there would be shared by every
    // user and lost on the next upgrade); only a copy run from its build tree
    // keeps its files there, so a developer finds them next to the binary.
    if (Is_Build_Tree(exe_folder) && ::access(exe_folder.c_str(), W_OK) == 0) return Folder_Slash(exe_folder);
    return Root_Dir() + Program_Name() + "/";
}

std::string Program_Folder() { return Program_Folder_For(Exe_Folder()); }

} // namespace trv
