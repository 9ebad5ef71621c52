#pragma once
// File-descriptor I/O: an owning descriptor, read-all, write-all, positioned
// write-all, and the one way a file is replaced atomically.
//
// Header-only and free of the application library on purpose: the programs,
// the tools and the three C libraries all include it, and a C library must
// not carry a copy of its host. Every function reports 0 or an errno value;
// nothing throws except std::string growth (bad_alloc), which the C
// libraries catch at their boundary.
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>

#include <fcntl.h>
#include <pthread.h>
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

namespace fd_io_detail {

// The temporaries of this process that a stopping signal must remove, kept
// where a signal handler can read them: a fixed table of paths, each slot
// free (0), being filled (2) or naming a live temporary (1).
struct TempSlot {
    std::atomic<int> state{0};
    char path[4096];
};
inline constexpr int kTempSlots = 16;
inline TempSlot g_temp_slots[kTempSlots];
inline std::atomic<bool> g_remove_on_stop{false};
inline constexpr int kStopSignals[] = {SIGTERM, SIGINT, SIGHUP};

inline void remove_temporaries_and_stop(int sig) {
    for (TempSlot& slot : g_temp_slots)
        if (slot.state.load() == 1) (void)::unlink(slot.path);
    // The handler was reset on entry: raised again, the signal ends the
    // process as it would have without us once this handler returns.
    (void)::raise(sig);
}

// Blocks the stopping signals for one short step (creating or renaming a
// temporary and updating its slot), so a handler never sees a half-done step.
class StopSignalsBlocked {
public:
    StopSignalsBlocked() {
        if (!g_remove_on_stop.load()) return;
        sigset_t set;
        sigemptyset(&set);
        for (int sig : kStopSignals) sigaddset(&set, sig);
        active_ = ::pthread_sigmask(SIG_BLOCK, &set, &old_) == 0;
    }
    ~StopSignalsBlocked() {
        if (active_) (void)::pthread_sigmask(SIG_SETMASK, &old_, nullptr);
    }
    StopSignalsBlocked(const StopSignalsBlocked&) = delete;
    StopSignalsBlocked& operator=(const StopSignalsBlocked&) = delete;

private:
    sigset_t old_{};
    bool active_ = false;
};

// The permission bits a plain create gives: 0666 less the umask, read
// without changing it (another thread may be creating files meanwhile).
inline mode_t created_mode() {
    mode_t mask = 022;
    if (std::FILE* f = std::fopen("/proc/self/status", "re")) {
        char line[256];
        unsigned m = 0;
        while (std::fgets(line, sizeof line, f))
            if (std::sscanf(line, "Umask: %o", &m) == 1) {
                mask = static_cast<mode_t>(m);
                break;
            }
        std::fclose(f);
    }
    return 0666 & ~mask;
}

} // namespace fd_io_detail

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

    // A program that may be stopped while it writes (SIGTERM, SIGINT,
    // SIGHUP) calls this once: a stop then removes the temporaries still
    // open before the process ends, as the default action would end it. A
    // signal the program already handles or ignores is left alone, and
    // SIGKILL cannot be caught: such a stop still leaves a temporary.
    static void RemoveTemporariesOnStop() {
        fd_io_detail::g_remove_on_stop.store(true);
        for (int sig : fd_io_detail::kStopSignals) {
            struct sigaction old {};
            if (::sigaction(sig, nullptr, &old) != 0 || old.sa_handler != SIG_DFL) continue;
            struct sigaction sa {};
            sa.sa_handler = &fd_io_detail::remove_temporaries_and_stop;
            sigemptyset(&sa.sa_mask);
            sa.sa_flags = SA_RESETHAND;
            (void)::sigaction(sig, &sa, nullptr);
        }
    }

    // Creates the temporary "<target>.$$$<pid>.<n>" with `mode` less the
    // umask (the same bits a plain create would give). 0 or errno.
    [[nodiscard]] int Open(const std::string& target, mode_t mode = 0666) {
        Abort();
        target_ = target;
        keep_mode_ = false;
        static std::atomic<unsigned> counter{0};
        fd_io_detail::StopSignalsBlocked blocked;
        for (int tries = 0; tries < 100; ++tries) {
            temp_ = target + ".$$$" + std::to_string(::getpid()) + "." + std::to_string(counter++);
            fd_ = Fd_Open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL, mode);
            if (fd_) {
                hold_slot();
                return 0;
            }
            if (errno != EEXIST) break;
        }
        int e = errno;
        temp_.clear();
        return e;
    }

    // For content others must not read while it is written (a decrypted
    // document, a password): the temporary is readable by its owner only,
    // and Commit gives the file the permission bits of the file it replaces,
    // or, for a new file, what a plain create would give. So replacing a
    // private file never makes it readable to others, not even for a moment.
    [[nodiscard]] int OpenPrivate(const std::string& target) {
        int e = Open(target, 0600);
        keep_mode_ = e == 0;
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
        if (keep_mode_) {
            struct stat st {};
            mode_t mode = ::stat(target_.c_str(), &st) == 0 && S_ISREG(st.st_mode) ? (st.st_mode & 0777)
                                                                                   : fd_io_detail::created_mode();
            if (::fchmod(fd_.get(), mode) != 0) e = errno;
        }
        if (!e && durable && ::fsync(fd_.get()) != 0 && errno != EINVAL && errno != EROFS) e = errno;
        if (int c = fd_.close(); !e) e = c;
        if (!e && g_replace_seam) {
            if (int s = g_replace_seam(target_, temp_)) {
                release_slot();
                temp_.clear(); // as a crash would leave it
                return s;
            }
        }
        {
            fd_io_detail::StopSignalsBlocked blocked;
            if (!e && ::rename(temp_.c_str(), target_.c_str()) != 0) e = errno;
            if (!e) {
                release_slot();
                temp_.clear();
            }
        }
        if (e) {
            Abort();
            return e;
        }
        if (durable) Sync_Folder_Of(target_);
        return 0;
    }

    // Drops the temporary; the target stays as it was.
    void Abort() {
        fd_.reset();
        fd_io_detail::StopSignalsBlocked blocked;
        if (!temp_.empty()) ::unlink(temp_.c_str());
        release_slot();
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
    // Names the temporary in the table of the stop handler (when a program
    // asked for it). A full table or a path too long leaves it unnamed there.
    void hold_slot() {
        if (!fd_io_detail::g_remove_on_stop.load() || temp_.size() >= sizeof(fd_io_detail::TempSlot::path)) return;
        for (int i = 0; i < fd_io_detail::kTempSlots; ++i) {
            fd_io_detail::TempSlot& s = fd_io_detail::g_temp_slots[i];
            int expected = 0;
            if (!s.state.compare_exchange_strong(expected, 2)) continue;
            std::memcpy(s.path, temp_.c_str(), temp_.size() + 1);
            s.state.store(1);
            slot_ = i;
            return;
        }
    }
    void release_slot() {
        if (slot_ >= 0) fd_io_detail::g_temp_slots[slot_].state.store(0);
        slot_ = -1;
    }

    std::string target_, temp_;
    Fd fd_;
    bool keep_mode_ = false;
    int slot_ = -1;
};

// The whole of `bytes` as the new content of `path`, atomically. 0 or errno.
[[nodiscard]] inline int File_Replace_Atomic(const std::string& path, std::string_view bytes,
                                             mode_t mode = 0666, bool durable = true) {
    AtomicFile f;
    if (int e = f.Open(path, mode)) return e;
    if (int e = Fd_Write_All(f.fd(), bytes.data(), bytes.size())) return e;
    return f.Commit(durable);
}

// As File_Replace_Atomic for content others must not read while it is
// written: a temporary readable by its owner only, the target then keeping
// the permission bits of the file it replaces (AtomicFile::OpenPrivate).
[[nodiscard]] inline int File_Replace_Keep_Mode(const std::string& path, std::string_view bytes,
                                              bool durable = true) {
    AtomicFile f;
    if (int e = f.OpenPrivate(path)) return e;
    if (int e = Fd_Write_All(f.fd(), bytes.data(), bytes.size())) return e;
    return f.Commit(durable);
}

} // namespace trv
