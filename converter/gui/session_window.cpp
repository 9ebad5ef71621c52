/*
 * The session side of the hand-off. It listens on the socket at Session_SocketPath and opens a
 * main window for each result that is accepted. The application keeps running with no windows
 * open, until it quits, and then the socket file is removed.
 */
#include "converter/gui/session_window.h"

#include "converter/gui/form1.h"
#include "converter/session_link.h"
#include "shared/files/fileops.h"

#include <QApplication>
#include <QSocketNotifier>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace trv {

Form1* Session_Open_Result(const SessionResult& r) {
    // The settings are a copy, with the work folder taken from the output's folder.
    ConverterSettings s = Settings();
    s.WorkFolder = Path_Split(r.output).folder;
    ResultView v;
    Result_Open(v, Path_FileName(r.output));
    v.outFile = r.output;
    v.psFile = r.psFile;
    v.pdfImg = r.pdfImg;
    auto* w = new Form1(v, s, false);
    w->ShowResult();
    w->raise();
    w->activateWindow();
    // The flush makes the line appear at once even when stdout is a pipe.
    std::printf("K3621 --session: %s\n", r.output.c_str());
    std::fflush(stdout);
    return w;
}

int Session_Windows_Run() {
    const std::string path = Session_SocketPath();
    int err = 0;
    Fd listener = Session_Listen(path, err);
    if (!listener) {
        std::fprintf(stderr, "K3621 --session: %s: %s\n", path.c_str(), std::strerror(err));
        return err == EADDRINUSE ? 0 : 1;  // one session per user is enough
    }
    // Otherwise closing the last result window would end the session and stop the listening.
    QApplication::setQuitOnLastWindowClosed(false);
    QSocketNotifier notifier(listener.get(), QSocketNotifier::Read);
    // Capturing by reference holds because listener lives until exec returns.
    QObject::connect(&notifier, &QSocketNotifier::activated, [&] {
        SessionResult r;
        if (Session_Accept(listener.get(), r)) (void)Session_Open_Result(r);
    });
    const int code = QApplication::exec();
    // The socket goes with the session.
    ::unlink(path.c_str());
    return code;
}

} // namespace trv
