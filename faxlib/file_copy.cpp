#include "file_copy.h"

#include <cstdio>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "fax_io.h"

namespace trv::fax {

bool File_CopyWithTime(const char* from, const char* to) {
    FaxFile src;
    if (!src.OpenRead(from)) {
        std::printf("Inputfile can't open ==> %s\n", from ? from : "");
        std::fflush(stdout);
        return false;
    }
    if (!to || !*to) return false;
    std::string tmp = std::string(to) + ".$$$XXXXXX";
    const int fd = ::mkstemp(tmp.data());
    if (fd < 0) {
        std::printf("Outputfile can't open ==> %s\n", to);
        std::fflush(stdout);
        return false;
    }
    bool ok = true;
    {
        mode_t mask = ::umask(0);
        ::umask(mask);
        ok = ::fchmod(fd, 0666 & ~mask) == 0;
    }
    std::string buf(1 << 16, '\0');
    for (uint64_t at = 0; ok;) {
        const ssize_t n = ::pread(src.Fd(), buf.data(), buf.size(), off_t(at));
        if (n < 0) ok = false;
        if (n <= 0) break;
        for (ssize_t w = 0; ok && w < n;) {
            const ssize_t r = ::pwrite(fd, buf.data() + w, size_t(n - w), off_t(at + uint64_t(w)));
            if (r <= 0) ok = false;
            else w += r;
        }
        at += uint64_t(n);
    }
    if (!ok) {
        std::printf("write err !\n");
        std::fflush(stdout);
    }
    struct stat st{};
    if (ok && ::fstat(src.Fd(), &st) == 0) {
        const struct timespec times[2] = {st.st_atim, st.st_mtim};
        (void)::futimens(fd, times);
    }
    ok = ::close(fd) == 0 && ok;
    if (ok) ok = std::rename(tmp.c_str(), to) == 0;
    if (!ok) ::unlink(tmp.c_str());
    return ok;
}

} // namespace trv::fax
