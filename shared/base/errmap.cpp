/*
 * Maps errno values onto the suite's own error numbers and gives each number a fixed English
 * description. Any errno not listed becomes kErrProcCall, and any unknown number gets the
 * application-defined text.
 */
#include "shared/base/errmap.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace trv {

int Err_FromErrno(int e, const std::string& path) {
    switch (e) {
    case 0: return kErrNone;
    case ENOENT: {
        if (path.empty()) return kErrFileNotFound;
        auto slash = path.find_last_of('/');
        // A missing file is told apart from a missing folder by checking the parent: "/a/b/c.txt"
        // with no "/a/b" folder gives kErrPathNotFound. A name with no folder part, or one
        // directly in the root, counts as a missing file.
        if (slash == std::string::npos || slash == 0) return kErrFileNotFound;
        struct stat st {};
        std::string folder = path.substr(0, slash);
        if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return kErrPathNotFound;
        return kErrFileNotFound;
    }
    case ENOSPC:
    case EDQUOT: return kErrDiskFull;
    case EBUSY:
    case ETXTBSY:
    case EWOULDBLOCK: return kErrPermission;
    case EACCES:
    case EPERM:
    case EROFS: return kErrPathAccess;
    case ENOTDIR: return kErrPathNotFound;
    default: return kErrProcCall;
    }
}

std::string Err_Description(int number) {
    switch (number) {
    case kErrNone: return "";
    case kErrProcCall: return "Invalid procedure call or argument";
    case kErrSubscript: return "Subscript out of range";
    case kErrFileNotFound: return "File not found";
    case kErrDiskFull: return "Disk full";
    case kErrPermission: return "Permission denied";
    case kErrPathAccess: return "Path/File access error";
    case kErrPathNotFound: return "Path not found";
    case kErrObject: return "Object variable not set";
    default: return "Application-defined or object-defined error";
    }
}

} // namespace trv
