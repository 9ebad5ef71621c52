/*
 * Provides file-system helpers: recursive folder removal, folder creation with ancestors, private
 * and atomic writes, rename with a copy fallback across devices, and splitting text into lines.
 * Writes go through AtomicFile from fd_io.h, so a target is either fully replaced or left as it
 * was. File_Rename_Or_Copy falls back to File_Copy_Replace when rename cannot cross a device
 * boundary.
 */
#include "shared/platform/files.h"

#include "shared/platform/fd_io.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

namespace trv {

namespace {

bool is_folder(const std::string& path) {
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Called by nftw for each entry. FTW_DP marks a folder whose contents have already been visited,
// so rmdir finds it empty. An entry that has already vanished counts as removed, and any other
// errno stops the walk.
int remove_entry(const char* path, const struct stat*, int type, struct FTW*) {
    const int rc = type == FTW_DP ? ::rmdir(path) : ::unlink(path);
    return rc == 0 || errno == ENOENT ? 0 : errno;
}

} // namespace

int Folder_Remove_All(const std::string& folder) {
    struct stat st {};
    if (::lstat(folder.c_str(), &st) != 0) return errno;
    if (!S_ISDIR(st.st_mode)) return ENOTDIR;
    // FTW_DEPTH visits children before their parent. FTW_PHYS removes links instead of following
    // them. FTW_MOUNT keeps the walk on one file system. 16 caps the descriptors nftw holds open.
    const int rc = ::nftw(folder.c_str(), remove_entry, 16, FTW_DEPTH | FTW_PHYS | FTW_MOUNT);
    return rc < 0 ? errno : rc;
}

// A negative mode means 0777 less the umask. The result is whether the folder exists at the end,
// so losing a race to another creator still succeeds.
bool Folder_Make(const std::string& folder, int mode) {
    if (folder.empty()) return false;
    if (is_folder(folder)) return true;
    // Each missing ancestor in turn, then the folder itself. A mode given is
    // set again after mkdir, which the umask narrows; a folder that was
    // there keeps its own.
    std::size_t pos = 0;
    // For "/a/b", the prefixes tried are "" (skipped), then "/a", then "/a/b".
    while (pos <= folder.size()) {
        std::size_t slash = folder.find('/', pos);
        if (slash == std::string::npos) slash = folder.size();
        std::string path = folder.substr(0, slash);
        if (!path.empty() && !is_folder(path)) {
            if (mode < 0) {
                ::mkdir(path.c_str(), 0777);
            } else if (::mkdir(path.c_str(), static_cast<mode_t>(mode)) == 0) {
                ::chmod(path.c_str(), static_cast<mode_t>(mode));
            }
        }
        pos = slash + 1;
    }
    return is_folder(folder);
}

// The file is created with 0600 less the umask, after creating its folder if needed.
int File_Write_Private(const std::string& path, std::string_view bytes) {
    const std::size_t slash = path.rfind('/');
    if (slash != std::string::npos && slash > 0) (void)Folder_Make(path.substr(0, slash));
    return File_Replace_Atomic(path, bytes, 0600);
}

// The copy is built in a 0600 temporary; the source's mode and times are applied only just before
// the commit. On failure, `failed`, if given, names the path at fault.
int File_Copy_Replace(const std::string& from, const std::string& to, std::string* failed) {
    auto fail = [&](int e, const std::string& path) {
        if (failed) *failed = path;
        return e;
    };
    Fd in = Fd_Open(from.c_str(), O_RDONLY);
    if (!in) return fail(errno, from);
    struct stat st {};
    if (::fstat(in.get(), &st) != 0) return fail(errno, from);
    AtomicFile out;
    if (int e = out.Open(to, 0600)) return fail(e, to);
    char buf[65536];
    for (;;) {
        std::size_t got = 0;
        if (int e = Fd_Read_Full(in.get(), buf, sizeof buf, got)) return fail(e, from);
        if (got == 0) break;
        if (int e = Fd_Write_All(out.fd(), buf, got)) return fail(e, to);
    }
    ::fchmod(out.fd(), st.st_mode & 07777);
    struct timespec times[2] = {st.st_atim, st.st_mtim};
    ::futimens(out.fd(), times);
    if (int e = out.Commit()) return fail(e, to);
    return 0;
}

// Only a cross-device failure on a regular file falls back to copying. The copy is committed
// before the source is unlinked, so a stop between the two leaves both.
int File_Rename_Or_Copy(const std::string& from, const std::string& to) {
    if (::rename(from.c_str(), to.c_str()) == 0) return 0;
    int e = errno;
    struct stat st {};
    if (e != EXDEV) return e;
    if (::lstat(from.c_str(), &st) != 0) return errno; // a missing source says so, not "other device"
    if (!S_ISREG(st.st_mode)) return e;
    if (int c = File_Copy_Replace(from, to)) return c;
    (void)::unlink(from.c_str());
    return 0;
}

// Splits on '\n' and drops one trailing '\r' from each line. "a\n\nb\n" gives "a", "", "b": no
// empty line follows the final newline, and empty text gives no lines.
std::vector<std::string> Text_Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(pos, end - pos);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
        pos = end + 1;
    }
    return lines;
}

} // namespace trv
