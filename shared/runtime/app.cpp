/*
 * Starts a program's body either directly or inside a windows module's application. With no
 * display the body runs at once; otherwise the module is opened and its trv_gui_run export is
 * handed the body.
 */
#include "shared/runtime/app.h"

#include "shared/platform/paths.h"
#include "shared/runtime/libload.h"
#include "shared/runtime/ui.h"

#include <cstdio>
#include <dlfcn.h>
#include <string>

namespace trv {

int App_Run(int argc, char** argv, AppBody body, const char* windows) {
    (void)Root_Private_Umask();
    if (!Has_Display()) return body(argc, argv);
    std::string path = Lib_Path(windows);
    // If Lib_Path finds nothing, the bare file name is left to the dynamic loader's own search.
    void* h = ::dlopen(path.empty() ? (std::string("lib") + windows + ".so").c_str() : path.c_str(),
                       RTLD_NOW | RTLD_LOCAL);
    using GuiRun = int (*)(int, char**, AppBody);
    auto run = h ? reinterpret_cast<GuiRun>(::dlsym(h, "trv_gui_run")) : nullptr;
    // A missing module or export both end here, so the body still runs headless.
    if (!run) {
        // The conversion itself needs no window: go on headless rather than fail.
        const char* why = ::dlerror();
        std::fprintf(stderr, "%s: windows unavailable (%s); running without them\n", windows, why ? why : "?");
        return body(argc, argv);
    }
    return run(argc, argv, body);
}

} // namespace trv
