#include "shared/platform/paths.h"

#include <cstdlib>
#include <limits.h>
#include <pwd.h>
#include <unistd.h>

namespace trv {

namespace {
std::string g_program_name;
}

std::string Folder_Slash(std::string folder) {
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder;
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

std::string Home_Dir() {
    const char* h = std::getenv("HOME");
    if (h && *h) return Folder_Slash(h);
    if (passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) return Folder_Slash(pw->pw_dir);
    return "/tmp/";
}

std::string Root_Dir() {
    const char* r = std::getenv("TRV_ROOT");
    if (r && *r) return Folder_Slash(r);
    return Home_Dir() + "TRV/";
}

std::string Program_Folder() {
    std::string exe = Exe_Folder();
    if (::access(exe.c_str(), W_OK) == 0) return exe;
    return Root_Dir() + Program_Name() + "/";
}

} // namespace trv
