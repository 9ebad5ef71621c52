// m5133 cnv IN OUT MODE | add TARGET SOURCE | pages FILE | comptype FILE
//       comp SRC DST | uncomp SRC DST
// Loads libm5133.so (from beside this program, else by the usual search) the
// way the suite's programs do, runs the export and prints its result code.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <string>
#include <unistd.h>

#include "m5133.h"

namespace {

void* LoadLibrary() {
    char self[4096];
    const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (n > 0) {
        std::string dir(self, size_t(n));
        dir.erase(dir.rfind('/') + 1);
        for (const char* rel : {"libm5133.so", "../lib/trv/libm5133.so", "../lib/libm5133.so"})
            if (void* h = ::dlopen((dir + rel).c_str(), RTLD_NOW | RTLD_LOCAL)) return h;
    }
    return ::dlopen("libm5133.so", RTLD_NOW | RTLD_LOCAL);
}

int Usage() {
    std::fprintf(stderr,
                 "usage: m5133 cnv IN OUT MODE | add TARGET SOURCE | pages FILE | comptype FILE\n"
                 "             | comp SRC DST | uncomp SRC DST\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) return Usage();
    const std::string cmd = argv[1];
    void* lib = LoadLibrary();
    if (!lib) {
        std::fprintf(stderr, "m5133: cannot load libm5133.so: %s\n", ::dlerror());
        return 3;
    }
    auto sym = [&](const char* name) {
        void* p = ::dlsym(lib, name);
        if (!p) {
            std::fprintf(stderr, "m5133: libm5133.so has no %s\n", name);
            std::exit(3);
        }
        return p;
    };
    int32_t r;
    if (cmd == "cnv" && argc == 5) {
        r = reinterpret_cast<M5133_CNV_FN*>(sym("fax_cnv_vb"))(argv[2], argv[3], std::atoi(argv[4]));
    } else if (cmd == "add" && argc == 4) {
        r = reinterpret_cast<M5133_ADD_FN*>(sym("fax_add_vb"))(argv[2], argv[3]);
    } else if (cmd == "pages" && argc == 3) {
        r = reinterpret_cast<M5133_PAGES_FN*>(sym("fax_pages_vb"))(argv[2]);
    } else if (cmd == "comptype" && argc == 3) {
        r = reinterpret_cast<M5133_COMPTYPE_FN*>(sym("fax_comptype_vb"))(argv[2]);
    } else if (cmd == "comp" && argc == 4) {
        r = reinterpret_cast<M5133_COMP_FN*>(sym("file_comp_vb"))(argv[2], argv[3]);
    } else if (cmd == "uncomp" && argc == 4) {
        r = reinterpret_cast<M5133_UNCOMP_FN*>(sym("file_uncomp_vb"))(argv[2], argv[3]);
    } else {
        return Usage();
    }
    std::printf("%d\n", int(r));
    return 0;
}
