// The program's message path, offered to the suite's libraries under a C name
// (see utillib/host_message.h). A program exports it with
// -Wl,--export-dynamic-symbol=trv_host_message -Wl,--undefined=trv_host_message.
#include "shared/ui.h"

extern "C" __attribute__((visibility("default"))) int trv_host_message(const char* text, const char* title,
                                                                      int buttons, int icon) {
    try {
        return trv::Msg_Box(text ? text : "", static_cast<trv::Buttons>(buttons), title ? title : "",
                            static_cast<trv::Icon>(icon));
    } catch (...) {
        return 0;
    }
}
