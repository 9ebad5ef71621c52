#include "shared/platform/sysinfo.h"

#include <pwd.h>
#include <sys/statvfs.h>
#include <sys/sysinfo.h>
#include <sys/utsname.h>
#include <unistd.h>

namespace trv {

std::string Win_Ver() {
    struct utsname u {};
    if (::uname(&u) != 0) return {};
    return std::string(u.sysname) + " " + u.release + " " + u.machine;
}

std::int64_t Disk_Free(const std::string& path) {
    struct statvfs v {};
    if (::statvfs(path.c_str(), &v) != 0) return -1;
    return static_cast<std::int64_t>(v.f_bavail) * static_cast<std::int64_t>(v.f_frsize);
}

MemoryStatus Memory_Status() {
    MemoryStatus m;
    struct sysinfo si {};
    if (::sysinfo(&si) == 0) {
        m.total = static_cast<std::uint64_t>(si.totalram) * si.mem_unit;
        m.available = static_cast<std::uint64_t>(si.freeram + si.bufferram) * si.mem_unit;
    }
    return m;
}

std::string Host_Name() {
    char buf[256] = {};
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
    return g.substr(0, g.find(','));
}

} // namespace trv
