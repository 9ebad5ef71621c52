#pragma once
// The desktop session: opening documents and folders, file associations,
// the trash, the special folders and shell links (.desktop files).
#include <string>
#include <vector>

namespace trv {

// Opens a document, folder or URL with the user's application (xdg-open). 1 started, 0 not.
int Desktop_Open(const std::string& target);
// The .desktop id of the default application for a file's type, "" when none.
[[nodiscard]] std::string Desktop_DefaultApp(const std::string& path);
// The Exec line of that application's .desktop file, "" when none.
[[nodiscard]] std::string Desktop_DefaultExec(const std::string& path);
// The MIME type the shared MIME database gives a file name by its
// extension (the longest "*.ext" glob, highest weight first), "" when none.
// The file need not exist.
[[nodiscard]] std::string Desktop_MimeOfName(const std::string& name);
// The MIME type of an existing file by its content and name (xdg-mime), "" when unknown.
[[nodiscard]] std::string Desktop_MimeOfFile(const std::string& path);
// The .desktop id of the user's default application for a MIME type, "" when none.
[[nodiscard]] std::string Desktop_AppForMime(const std::string& mime);
// The full path of an installed .desktop file by its id (user's folder
// first, then the system's data folders), "" when none.
[[nodiscard]] std::string Desktop_EntryPath(const std::string& id);
// A key of a group of a .desktop file ("Exec" of "Desktop Entry"), "" when absent.
[[nodiscard]] std::string Desktop_EntryValue(const std::string& entry_path, const std::string& group,
                                             const std::string& key);
// The Exec line of the print action of a .desktop file: the action whose
// id or name is "print" (any case), "" when the application has none.
[[nodiscard]] std::string Desktop_PrintExec(const std::string& entry_path);
// An Exec line as the argument vector that opens `file`: quotes and escapes
// as the desktop entry format defines them, the file in place of its field
// code (%f %F %u %U, one argument, never through a shell), other field codes
// dropped; a line without a file field gets the file as its last argument.
[[nodiscard]] std::vector<std::string> Desktop_ExecArgv(const std::string& exec, const std::string& file);
// A path as a file:// address (bytes outside letters, digits and "/-_.~" escaped).
[[nodiscard]] std::string Desktop_FileUrl(const std::string& path);
// Moves a file to the freedesktop trash. 1 done, 0 not.
int Desktop_Trash(const std::string& path);

enum class SpecialFolder { Desktop, Startup, SendTo };
// The folder of a special kind, ending with "/".
[[nodiscard]] std::string Desktop_SpecialFolder(SpecialFolder which);

// Writes a .desktop link `link_path` that starts `target` with `args`, in `workdir`.
// `mime_types` (";"-separated) adds "Open With" entries for those types.
int Desktop_WriteLink(const std::string& link_path, const std::string& target, const std::string& args,
                      const std::string& workdir, const std::string& description,
                      const std::string& mime_types = {});

} // namespace trv
