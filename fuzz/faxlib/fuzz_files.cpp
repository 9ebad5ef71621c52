/*
 * Gives the fuzz targets files in one temporary folder per process, made on first use under
 * /dev/shm when writable, else /tmp, and removed at exit; Path, Put and Get all reach it through
 * Folder.
 */
#include "fuzz_files.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <unistd.h>

namespace fax_fuzz {

// Kept in a plain array: the clean-up at exit runs after string objects are gone.
static char g_folder[64];

static void RemoveFolder() {
    for (const char* n : {"a", "b", "c", "d"}) std::remove((std::string(g_folder) + "/" + n).c_str());
    rmdir(g_folder);
}

static std::string Folder() {
    if (!g_folder[0]) {
        std::snprintf(g_folder, sizeof g_folder, "%s/faxfuzzXXXXXX", access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp");
        if (!mkdtemp(g_folder)) std::abort();
        // Registered once, only after the folder exists; it removes just the names a to d, so
        // rmdir fails if other files remain.
        std::atexit(RemoveFolder);
    }
    return g_folder;
}

std::string Path(const char* name) { return Folder() + "/" + name; }

std::string Put(const char* name, const uint8_t* data, size_t size) {
    const std::string p = Path(name);
    // The unnamed stream closes at the end of this statement, so the file is complete before the
    // path is returned.
    std::ofstream(p, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data), std::streamsize(size));
    return p;
}

std::string Get(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace fax_fuzz
