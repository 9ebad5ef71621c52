#pragma once
// How a program's body starts. Without a display the body runs plainly and
// no window library is ever loaded (the print path under CUPS starts fast).
// With one, the program's windows module "lib<windows>.so" (Qt, the shared
// dialogs and the program's own windows) is loaded beside the program and
// runs the body inside its application.
namespace trv {

using AppBody = int (*)(int, char**);

// `windows` names the module without "lib" and ".so" (e.g. "K3621_gui").
// Before anything is created, a folder root of the user's own makes the
// process's files private (Root_Private_Umask).
int App_Run(int argc, char** argv, AppBody body, const char* windows);

} // namespace trv
