#pragma once
// Folders made with their parents, whole-file copies and moves: the file
// system operations the desktop layer and the file helpers above it share.
// Results are 0 or an errno value (Folder_Make: whether the folder is there).
#include <string>
#include <string_view>
#include <vector>

namespace trv {

// Creates a folder with its missing parents; true when it exists afterwards.
// Without a mode each folder made gets 0777 less the umask; with one (0700
// for a folder of the owner only) each gets exactly that mode whatever the
// umask. A folder already there is left as it is.
[[nodiscard]] bool Folder_Make(const std::string& folder, int mode = -1);

// The whole of `bytes` as the new content of `path`, atomically, with the
// folder above made when missing. The file is its user's alone (0600)
// whatever the umask: the suite's own files (settings, identities, records,
// hand-offs, logs) name the user's files and mails, and a file that had
// wider rights loses them, as the replacement is a new file. 0 or errno.
[[nodiscard]] int File_Write_Private(const std::string& path, std::string_view bytes);

// Copies a file's bytes, permission bits and modification time into a
// temporary beside `to` and renames it over `to`: the target is either the
// old file or the complete copy. 0 or errno; `failed` (when given) receives
// the path the error belongs to.
[[nodiscard]] int File_Copy_Replace(const std::string& from, const std::string& to, std::string* failed = nullptr);

// Removes a folder with everything in it. Links inside are removed, never
// followed, and no other file system is entered. 0 or errno (ENOENT when
// the folder is not there).
[[nodiscard]] int Folder_Remove_All(const std::string& folder);

// Renames `from` to `to`; across file systems a regular file is copied as
// above and the source removed. 0 or errno.
[[nodiscard]] int File_Rename_Or_Copy(const std::string& from, const std::string& to);

// The lines of a text (LF or CR LF ends; no empty last line for a final end).
[[nodiscard]] std::vector<std::string> Text_Lines(const std::string& text);

} // namespace trv
