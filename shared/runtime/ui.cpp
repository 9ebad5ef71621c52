/*
 * Routes every message to the installed UiPort, or to a built-in headless port that prints to
 * standard error and answers from the buttons alone. Ui_Set installs a port and gives the process
 * waiter an event pump, but only for an interactive port. Has_Display decides from the environment
 * whether windows can exist at all.
 */
#include "shared/runtime/ui.h"

#include "shared/platform/process.h"
#include "shared/runtime/log.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace trv {

Answer Headless_Answer(Buttons buttons, Answer def) {
    switch (buttons) {
    case Buttons::Ok: return Answer::Ok;
    // Ok is answered only when Ok is the default; a default of None gives Cancel.
    case Buttons::OkCancel: return def == Answer::Ok ? Answer::Ok : Answer::Cancel;
    case Buttons::YesNo:
    // Yes is answered only when Yes is the default, so a Cancel default gives No, never Cancel.
    case Buttons::YesNoCancel: return def == Answer::Yes ? Answer::Yes : Answer::No;
    // A headless error report therefore gives up rather than retrying.
    case Buttons::AbortRetryIgnore: return Answer::Abort;
    case Buttons::RetryCancel: return Answer::Cancel;
    }
    return Answer::None;
}

namespace {

HeadlessUi& headless() {
    static HeadlessUi h;
    return h;
}

UiPort* g_port = nullptr;

} // namespace

Answer HeadlessUi::Message(const std::string& text, const std::string& title, Buttons buttons, Icon,
                           Answer def) {
    Answer a = Headless_Answer(buttons, def);
    std::fprintf(stderr, "%s: %s\n", title.c_str(), text.c_str());
    // The error reporter logs its own line; other messages are kept in the error log here.
    if (title != kVbErrTitle) Log_Err("MSG " + title + " : " + text, "");
    return a;
}

void UiPort::Notice(const std::string& text, const std::string& caption, int) {
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
}

// With no port installed, or after Ui_Set(nullptr), the headless port answers.
UiPort& Ui() { return g_port ? *g_port : headless(); }
void Ui_Set(UiPort* port) {
    g_port = port;
    // Waiting for a started program lets an interactive port's windows run;
    // headless waits just sleep.
    WaitPump pump = [] { Ui().ProcessEvents(); };
    Process_Wait_Pump_Set(port && port->Interactive() ? pump : nullptr);
}

bool Has_Display() {
    const char* qpa = std::getenv("QT_QPA_PLATFORM");
    // These Qt platforms draw nothing, so they count as no display even when DISPLAY is set.
    if (qpa && (std::strcmp(qpa, "offscreen") == 0 || std::strcmp(qpa, "minimal") == 0)) return false;
    const char* d = std::getenv("DISPLAY");
    const char* w = std::getenv("WAYLAND_DISPLAY");
    return (d && *d) || (w && *w);
}

int Msg_Box(const std::string& text, Buttons buttons, const std::string& title, Icon icon, Answer def) {
    return static_cast<int>(Ui().Message(text, title, buttons, icon, def));
}

} // namespace trv
