#include "converter/k3621.h"

#include "converter/startup.h"
#include "shared/log.h"

#include <string>
#include <vector>

namespace trv {

int K3621_Main(int argc, char** argv) {
    App_Title_Set("K3621");
    std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    return K3621_Run(args, 0);
}

} // namespace trv
