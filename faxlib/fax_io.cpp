#include "fax_io.h"

#include "shared/platform/fd_io.h"
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace trv::fax {

static int OpenFd(const char* path, int flags) {
    if (!path || !*path) return -1;
    int fd;
    do fd = ::open(path, flags | O_CLOEXEC, 0666);
    while (fd < 0 && errno == EINTR);
    return fd;
}

bool FaxFile::OpenRead(const char* path) {
    Close();
    fd_ = OpenFd(path, O_RDONLY);
    return fd_ >= 0;
}

bool FaxFile::OpenReadWrite(const char* path) {
    Close();
    fd_ = OpenFd(path, O_RDWR);
    return fd_ >= 0;
}

bool FaxFile::Create(const char* path) {
    Close();
    fd_ = OpenFd(path, O_RDWR | O_CREAT | O_TRUNC);
    return fd_ >= 0;
}

void FaxFile::Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

uint64_t FaxFile::Size() const {
    struct stat st{};
    if (fd_ < 0 || ::fstat(fd_, &st) != 0 || st.st_size < 0) return 0;
    return uint64_t(st.st_size);
}

bool FaxFile::ReadAt(uint64_t off, void* buf, size_t n) const {
    auto* p = static_cast<uint8_t*>(buf);
    size_t got = 0;
    while (got < n && fd_ >= 0) {
        ssize_t r = ::pread(fd_, p + got, n - got, off_t(off + got));
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) break;
        got += size_t(r);
    }
    if (got < n) std::memset(p + got, 0, n - got);
    return got == n;
}

bool FaxFile::WriteAt(uint64_t off, const void* buf, size_t n) {
    return fd_ >= 0 && Fd_PWrite_All(fd_, buf, n, off_t(off)) == 0;
}

bool FaxFile::Truncate(uint64_t len) { return fd_ >= 0 && ::ftruncate(fd_, off_t(len)) == 0; }

} // namespace trv::fax
