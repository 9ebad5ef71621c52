/*
 * Supplies the host name, its first IPv4 address and a volume's free space to the exports. Both
 * buffer writers put a defined value into the 16-byte buffer before any check, so every failure
 * still leaves it valid text.
 */
#include "hostinfo.h"

#include <arpa/inet.h>
#include <cstring>
#include <netdb.h>
#include <sys/socket.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace trv {

std::string Local_Host_Name() {
    char buf[256] = {};
    // The buffer is zeroed and gethostname gets one byte less, so even a truncated name ends in a
    // NUL.
    if (::gethostname(buf, sizeof buf - 1) != 0) return {};
    return buf;
}

int Host_To_Buffer(const std::string& name, char* buf) {
    buf[0] = '\0';
    if (name.empty() || name.size() >= kHostNameRoom) return -1;
    std::memcpy(buf, name.c_str(), name.size() + 1);
    return 1;
}

int Host_Ip_To_Buffer(const std::string& name, char* buf) {
    std::strcpy(buf, "0.0.0.0");
    if (name.empty() || name.size() >= kHostNameRoom) return -1;
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(name.c_str(), nullptr, &hints, &found) != 0 || !found) return -1;
    char text[INET_ADDRSTRLEN] = {};
    const auto* sin = reinterpret_cast<const sockaddr_in*>(found->ai_addr);
    const bool ok = ::inet_ntop(AF_INET, &sin->sin_addr, text, sizeof text) != nullptr;
    ::freeaddrinfo(found);
    if (!ok) return -1;
    std::memcpy(buf, text, std::strlen(text) + 1); // at most "255.255.255.255" and a NUL
    return 1;
}

long long Volume_Free_Bytes(const std::string& path) {
    // The volume is the one the path lies on, whether or not the path itself exists yet.
    std::string p = path.empty() ? std::string(".") : path;
    // Each failed statvfs drops trailing slashes and the last part: a missing "/data/new/a.txt"
    // tries "/data/new", then "/data", then "/"; a relative name with no slash left gives -1.
    for (;;) {
        struct statvfs v {};
        if (::statvfs(p.c_str(), &v) == 0)
            return static_cast<long long>(v.f_bfree) * static_cast<long long>(v.f_frsize);
        while (p.size() > 1 && p.back() == '/') p.pop_back();
        std::size_t slash = p.rfind('/');
        if (slash == std::string::npos || p == "/") return -1;
        p = slash == 0 ? "/" : p.substr(0, slash);
    }
}

} // namespace trv
