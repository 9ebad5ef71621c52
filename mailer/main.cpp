#include "mailer/k3614.h"
#include "mailer/mail_cli.h"
#include "shared/platform/paths.h"
#include "shared/runtime/app.h"

int main(int argc, char** argv) {
    // The command-line entries need no window, so no window library is loaded for them.
    if (trv::Mail_Cli_Wanted(argc, argv)) {
        (void)trv::Root_Private_Umask();  // as App_Run does: spool and received mail stay the user's
        return trv::Mail_Cli_Main(argc, argv);
    }
    return trv::App_Run(argc, argv, trv::K3614_Main, "K3614_gui");
}
