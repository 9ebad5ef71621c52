#include "mailer/k3614.h"

#include "shared/platform/paths.h"

namespace trv {

int K3614_Main(int, char**) {
    Program_Name_Set("K3614");
    return 0;
}

} // namespace trv
