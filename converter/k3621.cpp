#include "converter/k3621.h"

#include "shared/log.h"
#include "shared/platform/paths.h"

namespace trv {

int K3621_Main(int, char**) {
    Program_Name_Set("K3621");
    Log_Err("K3621 started without a conversion engine");
    return 0;
}

} // namespace trv
