#pragma once
// Where the running program and its files are.
#include <string>

namespace trv {

// Full path of the running executable.
[[nodiscard]] std::string Exe_Path();
// Folder of the running executable, ending with "/".
[[nodiscard]] std::string Exe_Folder();
// The program file name: the executable's name without extension ("K3621").
[[nodiscard]] std::string Program_Name();
// Tests and tools that run under another executable name set the program name here.
void Program_Name_Set(const std::string& name);
// The folder root: TRV_ROOT when set, else ~/TRV/; always ends with "/".
[[nodiscard]] std::string Root_Dir();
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
// The user's home folder, ending with "/".
[[nodiscard]] std::string Home_Dir();
// Adds a trailing "/" when missing (an empty text stays empty).
[[nodiscard]] std::string Folder_Slash(std::string folder);

} // namespace trv
