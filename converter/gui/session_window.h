#pragma once
// The session side of the hand-off: results that arrive on the session's
// socket each open a main window.
namespace trv {
struct SessionResult;
class Form1;
// Opens the main window for one result taken from the socket. A conversion
// that failed shows too: its name with a size of 0 tells the user.
Form1* Session_Open_Result(const SessionResult& r);
// Listens until the session ends; the exit code.
int Session_Windows_Run();
} // namespace trv
