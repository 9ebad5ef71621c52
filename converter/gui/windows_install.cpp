// The windows module of K3621 puts its windows in place as it is loaded:
// results open the main window, and "--session" listens for results.
#include "converter/gui/form1.h"
#include "converter/gui/session_window.h"
#include "converter/session_link.h"
#include "converter/startup.h"

namespace {

const bool installed = [] {
    trv::ShowResult_Set(&trv::MainWindow_Run);
    trv::Session_Loop_Set(&trv::Session_Windows_Run);
    return true;
}();

} // namespace
