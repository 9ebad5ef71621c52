/*
 * Basic file and path helpers built on POSIX calls: stat-based existence and size tests, wildcard
 * deletion with fnmatch, a move that falls back to copy-and-delete, whole-file reading, an atomic
 * whole-file write, and slash-based path splitting. File_cpy reads the source with File_Read_Bytes
 * and writes it with File_Write_All, so every copy goes through the temporary-then-rename write.
 * File_Move uses that copy only when rename crosses file systems. Wait lets the window system run
 * through Ui() between short sleeps.
 */
#include "shared/fileops.h"

#include "shared/errmap.h"
#include "shared/ui.h"

#include <cerrno>
#include <chrono>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <fnmatch.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace trv {

int File_Exist(const std::string& path) {
    struct stat st {};
    // stat follows symbolic links, so a link to a regular file counts. A folder, a missing path or
    // an empty string gives 0.
    return (!path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) ? 1 : 0;
}

bool Dir_Exist(const std::string& path) {
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

long long File_Size(const std::string& path) {
    struct stat st {};
    // Folders and other non-regular entries give 0, the same as a missing file, so 0 does not tell
    // an empty file from no file.
    if (path.empty() || ::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return 0;
    return static_cast<long long>(st.st_size);
}

void File_del(const std::string& pattern) {
    std::string name = Path_FileName(pattern);
    // Only the file-name part is tested for wildcards. Example: "/tmp/a*.log" lists /tmp and
    // removes a1.log and ab.log.
    if (name.find_first_of("*?") == std::string::npos) {
        ::unlink(pattern.c_str());
        return;
    }
    std::string folder = Path_Folder(pattern);
    DIR* d = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!d) return;
    while (dirent* e = ::readdir(d)) {
        // FNM_PERIOD stops "*" from matching a leading dot, so "*.tmp" leaves ".x.tmp" alone.
        if (::fnmatch(name.c_str(), e->d_name, FNM_PERIOD) != 0) continue;
        std::string full = (folder.empty() ? std::string() : folder + "/") + e->d_name;
        // Only regular files are unlinked; matching folders are passed over.
        if (File_Exist(full)) ::unlink(full.c_str());
    }
    ::closedir(d);
}

int File_Move(const std::string& from, const std::string& to) {
    // Moving a file onto itself reports done when the file exists, and nothing is touched.
    if (from == to) return File_Exist(from);
    if (::rename(from.c_str(), to.c_str()) == 0) return 1;
    // Only EXDEV, meaning different file systems, falls back to copy-and-delete. Any other rename
    // error fails at once.
    if (errno != EXDEV) return 0;
    if (!File_cpy(from, to)) return 0;
    // The source is removed only after the copy succeeded. If that unlink fails, both files remain
    // and 0 is returned.
    return ::unlink(from.c_str()) == 0 ? 1 : 0;
}

int File_cpy(const std::string& from, const std::string& to) {
    std::string bytes;
    if (!File_Read_Bytes(from, bytes)) return 0;
    return File_Write_All(to, bytes) == 0 ? 1 : 0;
}

int Dir_Make(const std::string& folder) {
    if (folder.empty()) return 0;
    std::error_code ec;
    fs::create_directories(fs::path(folder), ec);
    // The result and error of create_directories are ignored. Success means the folder exists
    // afterwards, so an existing folder also gives 1.
    return Dir_Exist(folder) ? 1 : 0;
}

PathParts Path_Split(const std::string& path) {
    PathParts p;
    auto slash = path.find_last_of('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (slash != std::string::npos) p.folder = path.substr(0, slash + 1);
    auto dot = name.find_last_of('.');
    // A dot at position 0 is part of the name. ".bashrc" gives base ".bashrc" and no ext.
    // "a/b.tar.gz" gives folder "a/", base "b.tar" and ext ".gz".
    if (dot == std::string::npos || dot == 0) {
        p.base = name;
    } else {
        p.base = name.substr(0, dot);
        p.ext = name.substr(dot);
    }
    return p;
}

std::string Path_Folder(const std::string& path) {
    auto slash = path.find_last_of('/');
    // Unlike PathParts::folder, this result has no trailing slash, and "/x" gives "".
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

std::string Path_FileName(const std::string& path) {
    auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

void Wait(int ms) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    // The do-while handles events at least once, even for 0 or negative ms. Each sleep is capped
    // at 10 ms, so ms 25 sleeps 10, 10, 10, then the end has passed.
    do {
        Ui().ProcessEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(ms < 10 ? ms : 10));
    } while (std::chrono::steady_clock::now() < end);
}

bool File_Read_Bytes(const std::string& path, std::string& bytes) {
    bytes.clear();
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    // The size is only a capacity hint. Reading runs to end of file, so files that grow, or that
    // report size 0, are still read whole.
    if (::fstat(fd, &st) == 0 && st.st_size > 0) bytes.reserve(static_cast<std::size_t>(st.st_size));
    char buf[65536];
    for (;;) {
        ssize_t r = ::read(fd, buf, sizeof buf);
        if (r < 0) {
            // An interrupted read is retried. On any other error it returns false, and bytes holds
            // only what was read so far.
            if (errno == EINTR) continue;
            ::close(fd);
            return false;
        }
        if (r == 0) break;
        bytes.append(buf, static_cast<std::size_t>(r));
    }
    ::close(fd);
    return true;
}

int File_Write_All(const std::string& path, const std::string& bytes) {
    std::string folder = Path_Folder(path);
    if (!folder.empty() && !Dir_Exist(folder)) Dir_Make(folder);
    // The temporary sits beside the target so the final rename stays on one file system. The pid
    // suffix keeps two processes writing the same path from sharing one temporary.
    std::string tmp = path + ".$$$" + std::to_string(::getpid());
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return Err_FromErrno(errno, tmp);
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        ssize_t w = ::write(fd, p, left);
        if (w < 0) {
            if (errno == EINTR) continue;
            int e = errno;
            ::close(fd);
            ::unlink(tmp.c_str());
            return Err_FromErrno(e, tmp);
        }
        // write may accept fewer bytes than asked, so the loop advances by what was actually
        // written.
        p += w;
        left -= static_cast<std::size_t>(w);
    }
    if (::fsync(fd) != 0 && errno != EINVAL) { /* best effort on odd file systems */ }
    // close can report a delayed write error, so it is checked before the temporary replaces the
    // target.
    if (::close(fd) != 0) {
        int e = errno;
        ::unlink(tmp.c_str());
        return Err_FromErrno(e, tmp);
    }
    // The old target stays untouched until rename succeeds. On every failure path the temporary is
    // removed.
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        int e = errno;
        ::unlink(tmp.c_str());
        return Err_FromErrno(e, path);
    }
    return 0;
}

} // namespace trv
