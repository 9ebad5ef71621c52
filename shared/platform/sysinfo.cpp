/*
 * Reports facts about the host: kernel and distribution version numbers as dotted text, the system
 * name, free disk space, memory, and the host, login and full user names. Each function returns
 * empty text, -1 or zeroed fields when its system call fails.
 */
#include "shared/platform/sysinfo.h"

#include "shared/platform/fd_io.h"
#include "shared/platform/files.h"

#include <cctype>
#include <cstdlib>
#include <pwd.h>
#include <sys/statvfs.h>
#include <sys/sysinfo.h>
#include <sys/utsname.h>
#include <unistd.h>

namespace trv {

std::string Win_Ver() {
    struct utsname u {};
    if (::uname(&u) != 0) return {};
    // Up to three numbers are taken from the kernel release, skipping non-digits before each one:
    // "6.8.0-45-generic" gives 6, 8, 0. Missing parts stay 0, so "5.4" gives 5, 4, 0.
    int k[3] = {0, 0, 0};
    const char* p = u.release;
    for (int i = 0; i < 3 && *p; ++i) {
        while (*p && !std::isdigit(static_cast<unsigned char>(*p))) ++p;
        k[i] = static_cast<int>(std::strtol(p, const_cast<char**>(&p), 10));
        if (*p != '.') break;
    }
    int distro = 0;
    // Only the first readable file is used; within it the last VERSION_ID line wins. An opening
    // quote is skipped and atoi keeps the leading integer, so "22.04" gives 22.
    for (const char* file : {"/etc/os-release", "/usr/lib/os-release"}) {
        std::string text;
        if (Path_Read_All(file, text) != 0) continue;
        for (const std::string& line : Text_Lines(text)) {
            if (line.compare(0, 11, "VERSION_ID=") != 0) continue;
            std::size_t v = 11;
            if (v < line.size() && (line[v] == '"' || line[v] == '\'')) ++v;
            distro = std::atoi(line.c_str() + v);
        }
        break;
    }
    return std::to_string(k[0]) + "." + std::to_string(k[1]) + "." + std::to_string(k[2]) + "." +
           std::to_string(distro);
}

std::string Os_Name() {
    struct utsname u {};
    if (::uname(&u) != 0) return {};
    return std::string(u.sysname) + " " + u.release + " " + u.machine;
}

std::int64_t Disk_Free(const std::string& path) {
    struct statvfs v {};
    if (::statvfs(path.c_str(), &v) != 0) return -1;
    // f_bavail counts blocks available to unprivileged users, in units of f_frsize.
    return static_cast<std::int64_t>(v.f_bavail) * static_cast<std::int64_t>(v.f_frsize);
}

MemoryStatus Memory_Status() {
    MemoryStatus m;
    struct sysinfo si {};
    if (::sysinfo(&si) == 0) {
        m.total = static_cast<std::uint64_t>(si.totalram) * si.mem_unit;
        // "Available" here means free plus buffer memory, scaled by mem_unit.
        m.available = static_cast<std::uint64_t>(si.freeram + si.bufferram) * si.mem_unit;
    }
    return m;
}

std::string Host_Name() {
    char buf[256] = {};
    // Passing size-1 into a zeroed buffer keeps a terminator even when the name is truncated.
    if (::gethostname(buf, sizeof buf - 1) != 0) return {};
    return buf;
}

std::string Login_Name() {
    if (passwd* pw = ::getpwuid(::geteuid()); pw && pw->pw_name) return pw->pw_name;
    return {};
}

std::string Full_User_Name() {
    passwd* pw = ::getpwuid(::geteuid());
    if (!pw || !pw->pw_gecos) return {};
    std::string g = pw->pw_gecos;
    // The first comma-separated GECOS field is the full name; with no comma, the whole field is
    // used.
    return g.substr(0, g.find(','));
}

} // namespace trv
