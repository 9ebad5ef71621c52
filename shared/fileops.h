#pragma once
// Everyday file operations under the names the whole suite uses.
#include <string>

namespace trv {

struct PathParts {
    std::string drive;  // always empty on Linux
    std::string folder; // ends with "/" when not empty
    std::string base;   // file name without extension
    std::string ext;    // extension with its dot, e.g. ".pdf"; empty when none
};

[[nodiscard]] int File_Exist(const std::string& path);            // 1 when a regular file exists
[[nodiscard]] bool Dir_Exist(const std::string& path);
[[nodiscard]] long long File_Size(const std::string& path);       // 0 when missing
// Deletes a file, or every file matching a pattern with "*" and "?" in its name. Errors are ignored.
void File_del(const std::string& path_or_pattern);
// Renames or moves a file (across file systems too). 1 done, 0 not.
int File_Move(const std::string& from, const std::string& to);
// Copies a file, replacing the target. 1 done, 0 not.
int File_cpy(const std::string& from, const std::string& to);
// Creates a folder with its missing parents. 1 done (or existed), 0 not.
int Dir_Make(const std::string& folder);
[[nodiscard]] PathParts Path_Split(const std::string& path);
[[nodiscard]] std::string Path_Folder(const std::string& path);   // text before the last "/"
[[nodiscard]] std::string Path_FileName(const std::string& path); // text after the last "/"
// Sleeps `ms` milliseconds in 10 ms steps while the window system runs.
void Wait(int ms);

// Reads a whole file as bytes; false when it cannot be read.
[[nodiscard]] bool File_Read_Bytes(const std::string& path, std::string& bytes);
// Writes a whole file atomically (a temporary beside it, then rename); creates the folder.
// Returns 0 on success, else the error number of the failing step.
[[nodiscard]] int File_Write_All(const std::string& path, const std::string& bytes);

} // namespace trv
