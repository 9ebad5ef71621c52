// The windows module of K3621 puts its windows in place as it is loaded:
// results open the main window, "--session" listens for results, and the
// PDF security questions open the security window.
#include "converter/gui/form1.h"
#include "converter/gui/pop_pwd_pdf.h"
#include "converter/gui/session_window.h"
#include "converter/pdf_concat.h"
#include "converter/session_link.h"
#include "converter/startup.h"

namespace {

const bool installed = [] {
    trv::ShowResult_Set(&trv::MainWindow_Run);
    trv::Session_Loop_Set(&trv::Session_Windows_Run);
    trv::PdfSecurityWindow_Set(&trv::PdfSecurityWindow_Run);
    return true;
}();

} // namespace
