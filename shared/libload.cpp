/*
 * Loads the suite's shared libraries by short name and looks up their entry points. Lib_Path turns
 * a name such as "foo" into "libfoo.so" and tries TRV_LIB_DIR, TRV_BIN_DIR (each only when set and
 * non-empty), the program's folder, then its ../lib/trv/ and ../lib/. Lib_Symbol opens each
 * library once and caches the handle by name. Failures are reported through VB_Err and give
 * nullptr.
 */
#include "shared/libload.h"

#include "shared/fileops.h"
#include "shared/log.h"
#include "shared/platform/paths.h"

#include <cstdlib>
#include <dlfcn.h>
#include <map>
#include <vector>

namespace trv {

namespace {
std::map<std::string, void*>& handles() {
    static std::map<std::string, void*> h;
    return h;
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
        if (File_Exist(d + file)) return d + file;
    return {};
}

void* Lib_Symbol(const char* lib, const char* symbol) {
    std::string file = std::string("lib") + lib + ".so";
    // The reference points into the cache, so a successful dlopen below stores the handle there. A
    // failed one leaves it null, and the next call tries again.
    void*& h = handles()[lib];
    if (!h) {
        std::string path = Lib_Path(lib);
        // When no folder holds the file, the bare name is passed so dlopen applies its own search.
        h = ::dlopen(path.empty() ? file.c_str() : path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!h) {
            const char* why = ::dlerror();
            VB_Err(53, "File not found: " + file + (why ? std::string(" (") + why + ")" : ""),
                   std::string("Lib_Load:") + file);
            return nullptr;
        }
    }
    void* f = ::dlsym(h, symbol);
    if (!f) VB_Err(453, std::string("Can't find DLL entry point ") + symbol + " in " + file, "Lib_Load:" + file);
    return f;
}

} // namespace trv
