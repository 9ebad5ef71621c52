#pragma once
// How a print job's result reaches the user's desktop. The print server runs
// the conversion outside every desktop session, where no window can open.
// A small per-session part ("K3621 --session", started at login) listens on
// a Unix socket in the user's runtime folder; after a job is converted the
// converter hands it the result there and the session opens the main window.
// Only a peer of the listener's own user is heard.
#include "shared/platform/fd_io.h"

#include <string>

namespace trv {

struct SessionResult {
    std::string output;  // full path of the output
    std::string psFile;  // the kept PostScript ("" when none)
    int pdfImg = 0;      // 1: a PDF of page images
};

// "<runtime folder>/K3621.sock": $XDG_RUNTIME_DIR, else /run/user/<uid>
// (the print server's backends run without session variables).
[[nodiscard]] std::string Session_SocketPath();

// The message on the socket: a header line, then the fields separated by NUL.
[[nodiscard]] std::string Session_Encode(const SessionResult& r);
// false for anything that is not a whole message of this form.
[[nodiscard]] bool Session_Decode(const std::string& bytes, SessionResult& r);

// Hands a result to the session listening at `socketPath`. 1 when the session
// took it, 0 when none listens (or it is another user's).
int Session_Send(const SessionResult& r, const std::string& socketPath);

// Listens at `socketPath` (mode 0600). A stale socket file is replaced; a
// live session already listening there is left alone (`err` EADDRINUSE).
[[nodiscard]] Fd Session_Listen(const std::string& socketPath, int& err);

// Takes one connection from `listenFd`: the peer's user is checked, the
// message read and acknowledged. 1 with `r` filled; 0 refused or broken.
int Session_Accept(int listenFd, SessionResult& r);

// The converter's result handler while no display is there: the output's path
// on standard output, and the result handed to a listening session.
void Session_ShowResult(const std::string& fileName);

// "K3621 --session": the windows install the listener's loop; without
// windows the session cannot run (exit code 1).
using SessionLoopFn = int (*)();
void Session_Loop_Set(SessionLoopFn fn);
int Session_Main();

} // namespace trv
