#pragma once
// The set-up of what the converter needs on this machine, offered by the
// Ghostscript window: the PostScript interpreter, installed from the
// distribution through the package manager, and the converter's printer,
// registered with the print server by k3621-setup-printer. Questions go
// through the question interface; progress goes to `status`.
#include <functional>
#include <string>

namespace trv {

using SetupStatus = std::function<void(const std::string& text)>;

// The converter's printer as k3621-setup-printer names it by default.
inline constexpr const char* kConverterPrinter = "K3621";

// The interpreter: "設定済み" when it is found; else, after "ファイルをダウンロードします。"
// is answered Yes, the distribution's package. 1 the interpreter is there
// afterwards, 0 not (declined, or the installation failed and the user was told how to do it by hand).
int GsSetupInterpreter(const SetupStatus& status);
// The converter's printer: nothing to do when the print server has it; else
// k3621-setup-printer. 1 the printer is there afterwards (or was registered), 0 not.
int GsSetupPortMonitor(const SetupStatus& status);

} // namespace trv
