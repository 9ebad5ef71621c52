/*
 * Two set-up steps, each returning 1 when its piece is present afterwards. The interpreter step
 * first tries to locate an existing interpreter, then asks before installing one and locates it
 * again. The printer step looks for kConverterPrinter among the print server's printers, then runs
 * the printer set-up. Both report progress through the optional `status` callback.
 */
#include "converter/gs_setup.h"

#include "converter/gs_engine.h"
#include "shared/platform/printers.h"
#include "shared/runtime/ui.h"
#include "shared/web/package_install.h"

#include <algorithm>

namespace trv {

namespace {

bool yes(const std::string& q) { return Msg_Box(q, Buttons::YesNo) == static_cast<int>(Answer::Yes); }

void tell(const SetupStatus& status, const std::string& text) {
    // `status` may be an empty std::function, and calling an empty one throws
    // std::bad_function_call.
    if (status) status(text);
}

} // namespace

int GsSetupInterpreter(const SetupStatus& status) {
    if (GsLocate() == 1) {
        (void)Msg_Box("設定済み");
        return 1;
    }
    if (!yes("ファイルをダウンロードします。\r\nghostscript (apt-get)")) return 0;
    tell(status, "ghostscript GS ダウンロード...");
    const InstallStatus r = Ghostscript_Install();
    // Success needs both a finished install and a second GsLocate that finds the interpreter, so
    // GsPath() is set for the conversions that follow.
    if (r == InstallStatus::Done && GsLocate() == 1) return 1;
    (void)Msg_Box("ghostscript ファイルがダウンロードされていません！手動で設定してください。\r\n"
                  "sudo apt-get install ghostscript");
    return 0;
}

int GsSetupPortMonitor(const SetupStatus& status) {
    const std::vector<std::string> printers = Printer_List();
    if (std::find(printers.begin(), printers.end(), kConverterPrinter) != printers.end()) {
        tell(status, std::string(kConverterPrinter) + " 設定済み");
        return 1;
    }
    tell(status, " k3621-setup-printer ...");
    // A Done result from the set-up counts as success without listing the printers again.
    if (Printer_Setup() == InstallStatus::Done) return 1;
    (void)Msg_Box("k3621-setup-printer を実行できませんでした。手動で設定してください。\r\nsudo k3621-setup-printer");
    return 0;
}

} // namespace trv
