#pragma once
// File-descriptor I/O: an owning descriptor, read-all, write-all, positioned
// write-all, and the one way a file is replaced atomically.
//
// Header-only and free of the application library on purpose: the programs,
// the tools and the three C libraries all include it, and a C library must
// not carry a copy of its host. Every function reports 0 or an errno value;
// nothing throws except std::string growth (bad_alloc), which the C
// libraries catch at their boundary.
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace trv {

// Owns one descriptor and closes it when it goes out of scope.
class Fd {
public:
    Fd() = default;
    explicit Fd(int fd) : fd_(fd) {}
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    Fd(Fd&& o) noexcept : fd_(o.release()) {}
    Fd& operator=(Fd&& o) noexcept {
        if (this != &o) reset(o.release());
        return *this;
    }
    ~Fd() { reset(); }

    [[nodiscard]] int get() const { return fd_; }
    [[nodiscard]] bool valid() const { return fd_ >= 0; }
    explicit operator bool() const { return valid(); }
    [[nodiscard]] int release() { return std::exchange(fd_, -1); }
    void reset(int fd = -1) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = fd;
    }
    // Closes now and reports the close's error (a late write error of NFS or
    // a full disk shows up here): 0 or errno.
    [[nodiscard]] int close() {
        if (fd_ < 0) return 0;
        int r = ::close(std::exchange(fd_, -1));
        return r == 0 || errno == EINTR ? 0 : errno;
    }

private:
    int fd_ = -1;
};

// Opens with O_CLOEXEC always; an invalid Fd with errno set on failure.
[[nodiscard]] inline Fd Fd_Open(const char* path, int flags, mode_t mode = 0666) {
    int fd;
    do fd = ::open(path, flags | O_CLOEXEC, mode);
    while (fd < 0 && errno == EINTR);
    return Fd(fd);
}

// Writes all n bytes, going on after short writes and signals: 0 or errno.
[[nodiscard]] inline int Fd_Write_All(int fd, const void* data, std::size_t n) {
    auto* p = static_cast<const char*>(data);
    while (n > 0) {
        ssize_t w = ::write(fd, p, n);
        if (w < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (w == 0) return EIO;
        p += w;
        n -= static_cast<std::size_t>(w);
    }
    return 0;
}

// The same at a file offset, leaving the descriptor's position alone.
[[nodiscard]] inline int Fd_PWrite_All(int fd, const void* data, std::size_t n, off_t at) {
    auto* p = static_cast<const char*>(data);
    while (n > 0) {
        ssize_t w = ::pwrite(fd, p, n, at);
        if (w < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (w == 0) return EIO;
        p += w;
        at += w;
        n -= static_cast<std::size_t>(w);
    }
    return 0;
}

// Reads up to n bytes, stopping early only at end of file; `got` says how
// many arrived. 0 or errno.
[[nodiscard]] inline int Fd_Read_Full(int fd, void* data, std::size_t n, std::size_t& got) {
    auto* p = static_cast<char*>(data);
    got = 0;
    while (got < n) {
        ssize_t r = ::read(fd, p + got, n - got);
        if (r < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (r == 0) break;
        got += static_cast<std::size_t>(r);
    }
    return 0;
}

// Appends everything up to end of file to `out`: 0 or errno.
[[nodiscard]] inline int Fd_Read_All(int fd, std::string& out) {
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0)
        out.reserve(out.size() + static_cast<std::size_t>(st.st_size));
    char buf[65536];
    for (;;) {
        ssize_t r = ::read(fd, buf, sizeof buf);
        if (r < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (r == 0) return 0;
        out.append(buf, static_cast<std::size_t>(r));
    }
}

// A whole file into `out` (replaced): 0 or errno.
[[nodiscard]] inline int Path_Read_All(const std::string& path, std::string& out) {
    out.clear();
    Fd fd = Fd_Open(path.c_str(), O_RDONLY);
    if (!fd) return errno;
    return Fd_Read_All(fd.get(), out);
}

// Test seam of the atomic replace: called after the temporary is complete
// and before the rename. A non-zero result stands for a crash at that
// moment: the temporary is left as a crash would leave it and the result is
// returned. Tests set it; production never does.
using ReplaceSeam = int (*)(const std::string& target, const std::string& temp);
inline ReplaceSeam g_replace_seam = nullptr;
inline void File_Replace_Seam_Set(ReplaceSeam seam) { g_replace_seam = seam; }

// Replacing a file atomically: the new content goes into a temporary beside
// the target (same folder, so the rename cannot cross file systems), is
// flushed, and is renamed over the target only when complete. Readers see the
// old file or the whole new one; a failure at any point leaves the target as
// it was and removes the temporary.
//
//   AtomicFile f;
//   if (int e = f.Open(path)) return e;
//   ... Fd_Write_All(f.fd(), ...) ...
//   return f.Commit();
class AtomicFile {
public:
    AtomicFile() = default;
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;
    ~AtomicFile() { Abort(); }

    // Creates the temporary "<target>.$$$<pid>.<n>" with `mode` less the
    // umask (the same bits a plain create would give). 0 or errno.
    [[nodiscard]] int Open(const std::string& target, mode_t mode = 0666) {
        Abort();
        target_ = target;
        static unsigned counter = 0;
        for (int tries = 0; tries < 100; ++tries) {
            temp_ = target + ".$$$" + std::to_string(::getpid()) + "." + std::to_string(counter++);
            fd_ = Fd_Open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL, mode);
            if (fd_) return 0;
            if (errno != EEXIST) break;
        }
        int e = errno;
        temp_.clear();
        return e;
    }

    [[nodiscard]] int fd() const { return fd_.get(); }
    [[nodiscard]] const std::string& temp_path() const { return temp_; }

    // Flushes, closes and renames over the target. `durable` also flushes the
    // file's data and the folder entry to disk, for files whose loss after a
    // power cut would lose a user's work. 0 or errno; on failure the
    // temporary is gone and the target untouched.
    [[nodiscard]] int Commit(bool durable = true) {
        if (!fd_) return EBADF;
        int e = 0;
        if (durable && ::fsync(fd_.get()) != 0 && errno != EINVAL && errno != EROFS) e = errno;
        if (int c = fd_.close(); !e) e = c;
        if (!e && g_replace_seam) {
            if (int s = g_replace_seam(target_, temp_)) {
                temp_.clear(); // as a crash would leave it
                return s;
            }
        }
        if (!e && ::rename(temp_.c_str(), target_.c_str()) != 0) e = errno;
        if (e) {
            Abort();
            return e;
        }
        temp_.clear();
        if (durable) Sync_Folder_Of(target_);
        return 0;
    }

    // Drops the temporary; the target stays as it was.
    void Abort() {
        fd_.reset();
        if (!temp_.empty()) ::unlink(temp_.c_str());
        temp_.clear();
    }

    // Flushes the folder that holds `path`, so a rename in it survives a
    // power cut. Best effort: some file systems refuse fsync on folders.
    static void Sync_Folder_Of(const std::string& path) {
        std::string::size_type slash = path.rfind('/');
        std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
        Fd dir = Fd_Open(folder.c_str(), O_RDONLY | O_DIRECTORY);
        if (dir) (void)::fsync(dir.get());
    }

private:
    std::string target_, temp_;
    Fd fd_;
};

// The whole of `bytes` as the new content of `path`, atomically. 0 or errno.
[[nodiscard]] inline int File_Replace_Atomic(const std::string& path, std::string_view bytes,
                                             mode_t mode = 0666, bool durable = true) {
    AtomicFile f;
    if (int e = f.Open(path, mode)) return e;
    if (int e = Fd_Write_All(f.fd(), bytes.data(), bytes.size())) return e;
    return f.Commit(durable);
}

} // namespace trv
