#include "shared/runtime/libload.h"

#include "shared/platform/paths.h"
#include "shared/runtime/error_report.h"
#include "shared/runtime/ui.h"
#include "utillib/include/m5102.h"

#include <cstdint>
#include <cstdlib>
#include <dlfcn.h>
#include <map>
#include <unistd.h>
#include <vector>

namespace trv {

namespace {
std::map<std::string, void*>& handles() {
    static std::map<std::string, void*> h;
    return h;
}

// The libraries' message handler: a library shows nothing itself, so its
// messages come here and take the program's one message path, a box with
// windows, else standard error and the error log. Both libraries that report
// messages declare the same handler form and number their kinds alike.
void library_message(const char* text, const char* title, std::int32_t kind, void*) {
    Icon icon = Icon::None;
    switch (kind) {
    case M5102_MSG_INFO: icon = Icon::Info; break;
    case M5102_MSG_WARNING: icon = Icon::Exclamation; break;
    case M5102_MSG_ERROR: icon = Icon::Critical; break;
    default: break;
    }
    try {
        (void)Msg_Box(text ? text : "", Buttons::Ok, title ? title : "", icon);
    } catch (...) {
        // Nothing may unwind into the library's C frames; the message is lost, not the call.
    }
}

// Registers the program's handler with a library that offers the export for it.
void install_message_handler(void* h, const char* lib) {
    using SetFn = decltype(m5102_SetMessageHandler);
    const std::string name = std::string(lib) + "_SetMessageHandler";
    if (auto* set = reinterpret_cast<SetFn*>(::dlsym(h, name.c_str()))) (void)set(library_message, nullptr);
}
} // namespace

std::string Lib_Path(const char* lib) {
    std::string file = std::string("lib") + lib + ".so";
    std::vector<std::string> dirs;
    if (const char* d = std::getenv("TRV_LIB_DIR"); d && *d) dirs.push_back(Folder_Slash(d));
    if (const char* d = std::getenv("TRV_BIN_DIR"); d && *d) dirs.push_back(Folder_Slash(d));
    std::string exe = Exe_Folder();
    dirs.push_back(exe);
    dirs.push_back(exe + "../lib/trv/");
    dirs.push_back(exe + "../lib/");
    for (const auto& d : dirs)
        if (::access((d + file).c_str(), R_OK) == 0) return d + file;
    return {};
}

void* Lib_Symbol(const char* lib, const char* symbol) {
    std::string file = std::string("lib") + lib + ".so";
    void*& h = handles()[lib];
    if (!h) {
        std::string path = Lib_Path(lib);
        h = ::dlopen(path.empty() ? file.c_str() : path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!h) {
            const char* why = ::dlerror();
            VB_Err(53, "File not found: " + file + (why ? std::string(" (") + why + ")" : ""),
                   std::string("Lib_Load:") + file);
            return nullptr;
        }
        install_message_handler(h, lib);
    }
    void* f = ::dlsym(h, symbol);
    if (!f) VB_Err(453, std::string("Can't find DLL entry point ") + symbol + " in " + file, "Lib_Load:" + file);
    return f;
}

} // namespace trv
