// The windows module of K3614 puts its window in place as it is loaded:
// started without a mail job, the program shows the mail program window.
#include "mailer/gui/form1.h"
#include "mailer/k3614.h"

namespace {

const bool installed = [] {
    trv::Mail_Window_Set(&trv::Form1_Run);
    return true;
}();

} // namespace
