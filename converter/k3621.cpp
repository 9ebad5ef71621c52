#include "converter/k3621.h"

#include "converter/session_link.h"
#include "converter/startup.h"
#include "shared/base/program_names.h"
#include "shared/runtime/error_report.h"
#include "shared/runtime/ui.h"

#include <string>
#include <vector>

namespace trv {

int K3621_Main(int argc, char** argv) {
    App_Title_Set(kProgramConverter);
    std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    if (!args.empty() && args[0] == "--session") return Session_Main();
    // Under the print server no window can open: the user's session shows the result.
    if (!Has_Display()) ShowResult_Set(&Session_ShowResult);
    return K3621_Run(args, 0);
}

} // namespace trv
