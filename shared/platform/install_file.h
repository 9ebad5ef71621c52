#pragma once
// Reading the installation settings: KEY=VALUE lines in the user's
// "<root>MANAGE/TRV_INSTALL.ini", then in the machine's
// "/etc/trv/TRV_INSTALL.ini" (TRV_ETC names another folder); an environment
// variable TRV_<KEY> overrides both. Header-only, so that the programs and
// the C libraries read the same sources in the same order with one copy of
// the rules.
//
// A process running as root trusts only root's files: a settings file is
// read then only when the file and every folder above it belong to root and
// no one else can write them (a folder with the sticky bit, such as /tmp, may
// be writable by others above that, since they cannot rename root's entries
// in it). The path is walked from "/" one descriptor at a time without
// following links, and the file checked is the file read.
#include "shared/platform/fd_io.h"
#include "shared/platform/paths.h"

#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace trv::install_file {

inline std::string User_Path() { return Root_Dir() + "MANAGE/TRV_INSTALL.ini"; }

inline std::string Machine_Path() {
    const char* etc = std::getenv("TRV_ETC");
    return Folder_Slash(etc && *etc ? etc : "/etc/trv") + "TRV_INSTALL.ini";
}

// True when `line` is "KEY=…" for `key`.
inline bool Is_Key_Line(std::string_view line, std::string_view key) {
    return line.size() > key.size() && line.substr(0, key.size()) == key && line[key.size()] == '=';
}

// The value of `key` in a text of KEY=VALUE lines (LF or CR LF); false when absent.
inline bool Value_In(std::string_view text, std::string_view key, std::string& value) {
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (Is_Key_Line(line, key)) {
            value.assign(line.substr(key.size() + 1));
            return true;
        }
    }
    return false;
}

// Reads `path` only when it is a regular file of root's that only root can
// change, reached through folders of root's (see above). 0 or errno (EPERM
// for a file or folder that is not trusted, ELOOP for a link on the way).
inline int Read_Root_Owned(const std::string& path, std::string& out) {
    if (path.empty() || path[0] != '/') return EPERM;
    Fd dir = Fd_Open("/", O_RDONLY | O_DIRECTORY);
    if (!dir) return errno;
    std::size_t at = 1;
    for (;;) {
        struct stat st {};
        if (::fstat(dir.get(), &st) != 0) return errno;
        const std::size_t slash = path.find('/', at);
        const bool last = slash == std::string::npos;
        // The file's own folder must be closed to others; folders above it may be sticky.
        const bool closed = (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
        if (st.st_uid != 0 || !(closed || (!last && (st.st_mode & S_ISVTX)))) return EPERM;
        const std::string name = path.substr(at, last ? std::string::npos : slash - at);
        if (name == "..") return EPERM;
        if (name.empty() || name == ".") {
            if (last) return EISDIR;
            at = slash + 1;
            continue;
        }
        const int fd = ::openat(dir.get(), name.c_str(),
                                O_RDONLY | O_NOFOLLOW | O_CLOEXEC | (last ? O_NONBLOCK : O_DIRECTORY));
        if (fd < 0) return errno;
        Fd next(fd);
        if (last) {
            if (::fstat(next.get(), &st) != 0) return errno;
            if (!S_ISREG(st.st_mode) || st.st_uid != 0 || (st.st_mode & (S_IWGRP | S_IWOTH)) != 0) return EPERM;
            return Fd_Read_All(next.get(), out);
        }
        dir = std::move(next);
        at = slash + 1;
    }
}

// The value of `key` in the settings file at `path`, read under the rules above.
inline bool File_Value(const std::string& path, const std::string& key, std::string& value) {
    std::string text;
    const int e = ::geteuid() == 0 ? Read_Root_Owned(path, text) : Path_Read_All(path, text);
    return e == 0 && Value_In(text, key, value);
}

// The environment's TRV_<KEY>, else the user's file, else the machine's, else the default.
inline std::string Lookup(const std::string& key, const std::string& default_value) {
    if (const char* v = std::getenv(("TRV_" + key).c_str()); v && *v) return v;
    std::string value;
    if (File_Value(User_Path(), key, value)) return value;
    if (File_Value(Machine_Path(), key, value)) return value;
    return default_value;
}

// As Lookup, without the user's file: what a process running as root for
// another user (the print backend) may decide on.
inline std::string Lookup_Machine(const std::string& key, const std::string& default_value) {
    if (const char* v = std::getenv(("TRV_" + key).c_str()); v && *v) return v;
    std::string value;
    if (File_Value(Machine_Path(), key, value)) return value;
    return default_value;
}

} // namespace trv::install_file
