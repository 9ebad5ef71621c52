// Hand-off to first paint: a result is sent to the session's socket (as the
// print path does) and the clock stops at the first paint of the window the
// session opens for it. Prints the median of 20 runs in milliseconds.
#include "converter/gui/form1.h"
#include "converter/gui/session_window.h"
#include "converter/session_link.h"
#include "shared/files/fileops.h"
#include "shared/session/identity.h"

#include <QApplication>
#include <QSocketNotifier>
#include <algorithm>
#include <filesystem>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Records the moment of the first Paint event that any object in the application receives while
// this filter is installed; later paints leave `at` unchanged because `seen` is already set.
class FirstPaint : public QObject {
public:
    Clock::time_point at {};
    bool seen = false;

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Paint && !seen) {
            seen = true;
            at = Clock::now();
        }
        // Returning the base result lets every event, the paint included, still reach its target.
        return QObject::eventFilter(o, e);
    }
};

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    char tmpl[] = "/tmp/trvbenchXXXXXX";
    // mkdtemp replaces the XXXXXX in `tmpl` in place; on failure `dir` stays empty, and the check
    // below then ends the program with status 1.
    const std::string dir = ::mkdtemp(tmpl) ? std::string(tmpl) + "/" : std::string();
    ::setenv("TRV_ROOT", dir.c_str(), 1);
    trv::Root_Init();
    trv::Settings().WorkFolder = dir;
    const std::string out = dir + "Quarterly_Report.PDF";
    if (dir.empty() || trv::File_Write_All(out, "%PDF-1.4\n") != 0) return 1;
    const std::string sock = dir + "K3621.sock";
    int err = 0;
    trv::Fd listener = trv::Session_Listen(sock, err);
    if (!listener) return 1;

    std::vector<double> ms;
    for (int run = 0; run < 20; ++run) {
        FirstPaint paint;
        trv::Form1* window = nullptr;
        // A new notifier for each run fires when the listening socket becomes readable; its
        // handler accepts the connection and opens the result's window, and `window` stays null if
        // the accept fails.
        QSocketNotifier notifier(listener.get(), QSocketNotifier::Read);
        QObject::connect(&notifier, &QSocketNotifier::activated, [&] {
            trv::SessionResult r;
            if (!trv::Session_Accept(listener.get(), r)) return;
            window = trv::Session_Open_Result(r);
        });
        // The filter goes in before the clock starts and before the sender exists, so the first
        // paint cannot slip past it.
        app.installEventFilter(&paint);
        const Clock::time_point start = Clock::now();
        // The send runs on its own thread so that the main thread stays in the event loop, free to
        // accept the connection and paint.
        std::thread sender([&] { (void)trv::Session_Send({out, "", 0}, sock); });
        while (!paint.seen) app.processEvents(QEventLoop::WaitForMoreEvents);
        sender.join();
        app.removeEventFilter(&paint);
        ms.push_back(std::chrono::duration<double, std::milli>(paint.at - start).count());
        // Deleting a null `window` does nothing; the following processEvents handles the events
        // the deletion leaves behind before the next run starts.
        delete window;
        app.processEvents();
    }
    std::sort(ms.begin(), ms.end());
    // With 20 sorted samples, ms[10] is the upper of the two middle values at index 9 and 10.
    std::printf("hand-off to first paint: median %.1f ms (min %.1f, max %.1f, 20 runs)\n", ms[10], ms.front(),
                ms.back());
    ::unlink(sock.c_str());
    std::filesystem::remove_all(dir);
    return 0;
}
