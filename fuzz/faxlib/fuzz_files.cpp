#include "fuzz_files.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <unistd.h>

namespace fax_fuzz {

static const std::string& Folder() {
    static const std::string dir = [] {
        std::string t = (access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp") + std::string("/faxfuzzXXXXXX");
        if (!mkdtemp(t.data())) std::abort();
        std::atexit([] {
            std::string cmd_dir = Folder();
            for (const char* n : {"a", "b", "c", "d"}) std::remove((cmd_dir + "/" + n).c_str());
            rmdir(cmd_dir.c_str());
        });
        return t;
    }();
    return dir;
}

std::string Path(const char* name) { return Folder() + "/" + name; }

std::string Put(const char* name, const uint8_t* data, size_t size) {
    const std::string p = Path(name);
    std::ofstream(p, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data), std::streamsize(size));
    return p;
}

std::string Get(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace fax_fuzz
