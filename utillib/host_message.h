#pragma once
// Messages shown by a library. The library runs inside a program that may
// have windows; the program offers its own message path under the C name
// `trv_host_message` (shared/web/host_message.cpp, exported by the program).
// Without it (tests, tools) the library's own headless-aware path answers:
// the message goes to standard error and the error log.
#include "shared/ui.h"

#include <string>

namespace trv {

int Host_Msg_Box(const std::string& text, const std::string& title, Buttons buttons, Icon icon);

} // namespace trv
