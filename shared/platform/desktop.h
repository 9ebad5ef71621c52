#pragma once
// The desktop session: opening documents and folders, file associations,
// the trash, the special folders and shell links (.desktop files).
#include <string>

namespace trv {

// Opens a document, folder or URL with the user's application (xdg-open). 1 started, 0 not.
int Desktop_Open(const std::string& target);
// The .desktop id of the default application for a file's type, "" when none.
[[nodiscard]] std::string Desktop_DefaultApp(const std::string& path);
// The Exec line of that application's .desktop file, "" when none.
[[nodiscard]] std::string Desktop_DefaultExec(const std::string& path);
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
