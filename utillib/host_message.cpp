/*
 * Hands a message to the program's exported trv_host_message when the process has it, and
 * otherwise to Msg_Box.
 */
#include "host_message.h"

#include <dlfcn.h>

namespace trv {

int Host_Msg_Box(const std::string& text, const std::string& title, Buttons buttons, Icon icon) {
    using HostFn = int(const char*, const char*, int, int);
    // The symbol is looked up afresh on every call. Msg_Box takes buttons before the title, unlike
    // the host function.
    if (auto* host = reinterpret_cast<HostFn*>(::dlsym(RTLD_DEFAULT, "trv_host_message")))
        return host(text.c_str(), title.c_str(), static_cast<int>(buttons), static_cast<int>(icon));
    return Msg_Box(text, buttons, title, icon);
}

} // namespace trv
