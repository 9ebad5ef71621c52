#pragma once
// Path and file helpers that every part of the suite uses. They never throw;
// real failures go to the error reporter (VB_Err) or a timed notice, and the
// result is a plain value. Paths are UTF-8 with "/" separators; there are no
// drive letters, so a drive part is always empty.
#include <string>
#include <vector>

#include "shared/platform/fd_io.h"

namespace trv {

struct PathParts {
    std::string drive;  // always empty on Linux
    std::string folder; // ends with "/" when not empty
    std::string base;   // file name without extension
    std::string ext;    // extension with its dot, e.g. ".pdf"; empty when none
};

// 1 when a file (hidden and read-only ones too) of that name exists; 0 for "",
// a path ending in "/", a folder, or a name holding a NUL. Double quotes are ignored.
[[nodiscard]] int File_Exist(const std::string& path);
[[nodiscard]] bool Dir_Exist(const std::string& path);
// Length in bytes when File_Exist gives 1, else 0.
[[nodiscard]] long long File_Size(const std::string& path);
// 1 when the folder exists; the text is trimmed in place.
[[nodiscard]] int Existdir(std::string& folder);
// Drives do not exist on Linux: a drive text ("C:") stands for the root file
// system, which is always there; any other text is tested as a folder. -1 never occurs.
[[nodiscard]] int Existdrv(const std::string& drive);
// A description of the kind of file system holding the path (see the table in fileops.cpp).
[[nodiscard]] std::string Drive_Type(const std::string& drive);
// Creates a folder with its missing parents. 1 when it exists afterwards, 0 not.
int Dir_Make(const std::string& folder);

// Splits a path into texts. Folder without its trailing "/" ("/" for
// the root), name up to the last ".", extension after it, right-trimmed; case
// mode 1 upper-cases the extension, 0 lower-cases it, other values keep it.
void Path_Split(const std::string& path, std::string& drive, std::string& folder, std::string& name,
                std::string& ext, int case_mode);
// The structured form (folder with "/", extension with its dot; a dot file has no extension).
[[nodiscard]] PathParts Path_Split(const std::string& path);
// Text before the last "/" ("/" for a file in the root); a path without "." that
// is an existing folder comes back whole; "" when there is no "/".
[[nodiscard]] std::string Path_Folder(const std::string& path);
// Text after the last "/" (the whole text when there is none).
[[nodiscard]] std::string Path_FileName(const std::string& path);
// Path_FileName without its last extension.
[[nodiscard]] std::string Path_BaseName(const std::string& path);

// Deletes a file or every file matching a pattern ("*", "?" in the name).
// Folders are left alone. The converter's form ignores errors; the mail
// sender's reports each failure ("File_del : " and the path) with Retry/Ignore/Abort.
void File_del(const std::string& path_or_pattern);
// For each matching file: overwrite with zeros, then delete.
void File_del_Zero(const std::string& pattern);
// Deletes the file when it exists; errors ignored.
void File_Kill(const std::string& path);
// Moves an existing file to the desktop's trash. 1 done, 0 not.
int File_Trash(const std::string& path);
// File_cpy until the target exists (6 tries, 1 s apart), then deletes the source. 1 done, 0 not.
int File_MoveCopy(const std::string& from, const std::string& to);
// Overwrites the file with zero bytes of its own length. 0 done, else the error number.
int File_Zero(const std::string& path);
// Number of files matching the pattern (hidden and read-only included).
[[nodiscard]] int File_max(const std::string& pattern);
// Names (without folder) of the matching files, sorted; returns the count.
int File_List(std::vector<std::string>& names, const std::string& pattern);
// Number / names of the sub-folders of "folder/" (or matching "folder/pattern").
[[nodiscard]] int Dir_max(const std::string& folder_pattern);
int Dir_list(std::vector<std::string>& names, const std::string& folder_pattern);

// Copies the files matching `from` to `to` by mode ("" always, "D" source
// newer, "E" time or size differ, "N" target empty, "U" update with questions).
// Progress lines go to `box` when given. 0, or the error number of the last failed copy.
int File_cpy(const std::string& from, const std::string& to, const std::string& mode, std::string* box = nullptr);
// Plain copy replacing the target, creating its folder: 1 when copied, 0 not.
int File_cpy(const std::string& from, const std::string& to);
// One copy, with failures handled by error number: disk full and a
// permission error (after one more try) become timed notices, other errors
// go to the error reporter with Retry/Ignore/Abort. 0, or the error number.
int File_cpy2(const std::string& from, const std::string& to, std::string* box = nullptr);
// Copies bytes, permission bits and modification time into a temporary beside
// the target and renames it over the target. 0 or the error number; no report.
int File_Copy_Atomic(const std::string& from, const std::string& to);
// Renames or moves (across file systems too). -1 when both name the same file,
// 0 when the source is missing, else 1 when the target exists afterwards.
int File_Move(const std::string& from, const std::string& to);

// Last-write date ("yyyy/mm/dd") and time ("HH:MM:SS") of a file through the
// utility library. 0 done, else non-zero.
int File_Time_Get(const std::string& path, std::string& date, std::string& time);
int File_Time_Set(const std::string& path, const std::string& date, const std::string& time);
// Gives the target the source's date and time: 0 done, -1 when they already match, 1 failed.
int File_Time_Copy(const std::string& from, const std::string& to);
// Moves the file's date by `days`, keeping its time: 0 done, -1 when it cannot be read.
int File_Date_Shift(const std::string& path, int days);

// Full path of a program file, "" when not found. Order: the name itself, the
// current folder, the executable's folder, <root><name without ext>/,
// <root>BIN/, then each PATH entry; a name with ".EXE" is also tried without it.
[[nodiscard]] std::string Search_path(const std::string& name);

// The desktop's special folders by the numbers settings store for them:
// 0 desktop, 7 start-up, 9 Send To. "" for any other.
[[nodiscard]] std::string Special_Folder(int which);

// Reads a whole file as bytes; false when it cannot be read.
[[nodiscard]] bool File_Read_Bytes(const std::string& path, std::string& bytes);
// Writes a whole file atomically (platform/fd_io.h); creates the folder.
// The file is readable and writable by its owner only (0600), whatever the
// umask and whatever rights an older file of that name had.
// Returns 0 on success, else the error number of the failing step.
[[nodiscard]] int File_Write_All(const std::string& path, const std::string& bytes);

} // namespace trv
