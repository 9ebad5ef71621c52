#pragma once
// The programs report failures by run-time error number (53 file not found,
// 70 permission denied, ...): the numbers their logs, messages and record
// files carry. The C library speaks errno; this is the one place that
// translates between them.
#include <string>

namespace trv {

enum VbErr : int {
    kErrNone = 0,
    kErrProcCall = 5,      // invalid procedure call (also: access denied at process start)
    kErrSubscript = 9,     // subscript out of range
    kErrFileNotFound = 53,
    kErrDiskFull = 61,
    kErrPermission = 70,   // file in use / locked
    kErrPathAccess = 75,   // read-only, no permission
    kErrPathNotFound = 76,
    kErrObject = 91,
};

// errno -> error number. `path` (optional) tells 53 (file missing) from 76
// (a folder of the path missing) for ENOENT.
[[nodiscard]] int Err_FromErrno(int e, const std::string& path = {});

// A short description for an error number, as the error log shows it.
[[nodiscard]] std::string Err_Description(int number);

} // namespace trv
