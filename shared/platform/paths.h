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
// Where files "beside the program" live: the executable's folder when the user
// can write there, else <root><program file name>/.
[[nodiscard]] std::string Program_Folder();
// The user's home folder, ending with "/".
[[nodiscard]] std::string Home_Dir();
// Adds a trailing "/" when missing (an empty text stays empty).
[[nodiscard]] std::string Folder_Slash(std::string folder);

} // namespace trv
