// /etc/login.defs is read by the print backend as root: whatever its bytes,
// the reading ends and gives values in range.
#include "tools/k3621-backend/login_defs.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    trv::LoginDefs d = trv::LoginDefs_Parse(std::string_view(reinterpret_cast<const char*>(data), size));
    if (d.umask > 0777) std::abort();
    (void)trv::Ordinary_User(0, d);
    if (trv::Ordinary_User(0, d)) std::abort();
    return 0;
}
