#include "file_copy.h"

#include <cstdio>
#include <string>
#include <sys/stat.h>

#include "fax_io.h"
#include "shared/platform/fd_io.h"

namespace trv::fax {

namespace {

void Say(const char* line, const char* path = nullptr) {
    if (path) std::printf("%s%s\n", line, path);
    else std::printf("%s\n", line);
    std::fflush(stdout);
}

// Copies the whole of `from` (read from its start) to `to`: 0 or errno.
int CopyBytes(int from, int to) {
    std::string buf(1 << 16, '\0');
    for (;;) {
        std::size_t got = 0;
        if (int e = Fd_Read_Full(from, buf.data(), buf.size(), got)) return e;
        if (got == 0) return 0;
        if (int e = Fd_Write_All(to, buf.data(), got)) return e;
        if (got < buf.size()) return 0;
    }
}

} // namespace

bool File_CopyWithTime(const char* from, const char* to) {
    FaxFile src;
    if (!src.OpenRead(from)) {
        Say("Inputfile can't open ==> ", from ? from : "");
        return false;
    }
    if (!to || !*to) return false;
    // The copy is made beside the target and takes its name only when whole;
    // leaving early drops it and keeps the old target.
    AtomicFile file;
    if (file.Open(to) != 0) {
        Say("Outputfile can't open ==> ", to);
        return false;
    }
    if (CopyBytes(src.Fd(), file.fd()) != 0) {
        Say("write err !");
        return false;
    }
    struct stat st {};
    if (::fstat(src.Fd(), &st) == 0) {
        const struct timespec times[2] = {st.st_atim, st.st_mtim};
        (void)::futimens(file.fd(), times);
    }
    return file.Commit() == 0;
}

} // namespace trv::fax
