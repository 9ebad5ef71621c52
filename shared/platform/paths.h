#pragma once
// Where the running program and its files are. The home, the root and the
// folder slash are inline: the C libraries find the installation settings
// with them too, without linking this layer.
#include <cstdlib>
#include <pwd.h>
#include <string>
#include <unistd.h>

namespace trv {

// Full path of the running executable.
[[nodiscard]] std::string Exe_Path();
// Folder of the running executable, ending with "/".
[[nodiscard]] std::string Exe_Folder();
// The program file name: the executable's name without extension ("K3621").
[[nodiscard]] std::string Program_Name();
// Tests and tools that run under another executable name set the program name here.
void Program_Name_Set(const std::string& name);
// A folder root inside the user's home folder (~/TRV/ by default) is the
// user's own: then the umask gains 077, so that whatever this process and the
// programs it starts create (results, logs, spool, settings, folders) is the
// user's alone, whatever the user's umask. A root elsewhere (TRV_ROOT naming
// a folder shared by an office) keeps the umask. True when it was tightened.
bool Root_Private_Umask();
// Where files "beside the program" live: the executable's folder for a copy
// run from its build tree (when the user can write there), else
// <root><program file name>/ — an installed program never writes beside itself.
[[nodiscard]] std::string Program_Folder();
// The same decision for a given executable folder.
[[nodiscard]] std::string Program_Folder_For(const std::string& exe_folder);
// True when `folder` lies in a CMake build tree (CMakeCache.txt at most three
// levels up).
[[nodiscard]] bool Is_Build_Tree(const std::string& folder);
// Adds a trailing "/" when missing (an empty text stays empty).
[[nodiscard]] inline std::string Folder_Slash(std::string folder) {
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder;
}
// The user's home folder, ending with "/": HOME, else the account's, else /tmp/.
[[nodiscard]] inline std::string Home_Dir() {
    const char* h = std::getenv("HOME");
    if (h && *h) return Folder_Slash(h);
    if (passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) return Folder_Slash(pw->pw_dir);
    return "/tmp/";
}
// The folder root: TRV_ROOT when set, else ~/TRV/; always ends with "/".
[[nodiscard]] inline std::string Root_Dir() {
    const char* r = std::getenv("TRV_ROOT");
    if (r && *r) return Folder_Slash(r);
    return Home_Dir() + "TRV/";
}

} // namespace trv
