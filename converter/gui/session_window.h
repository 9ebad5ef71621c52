#pragma once
// The session side of the hand-off: results that arrive on the session's
// socket each open a main window.
namespace trv {
// Listens until the session ends; the exit code.
int Session_Windows_Run();
} // namespace trv
