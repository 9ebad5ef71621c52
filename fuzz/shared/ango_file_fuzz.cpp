// Enciphered files come from anywhere: whatever their bytes, reading them as
// a byte file with key trailer or as an enciphered file with name trailer
// neither crashes nor writes outside the target folder, and what comes back
// keeps the sizes the trailers promise.
#include "shared/base/cipher.h"
#include "shared/files/cipher_files.h"
#include "shared/files/fileops.h"
#include "shared/platform/paths.h"
#include "shared/runtime/log.h"

#include <cstdint>
#include <cstdlib>
#include <dirent.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct World {
    std::string dir, out;
    World() {
        trv::Program_Name_Set("K3621");
        // The utility library (file times, digests) sits in the build's bin folder.
        if (!std::getenv("TRV_BIN_DIR")) ::setenv("TRV_BIN_DIR", (trv::Exe_Folder() + "../bin").c_str(), 1);
        char tmpl[] = "/tmp/ango_fuzz_XXXXXX";
        dir = ::mkdtemp(tmpl) ? std::string(tmpl) + "/" : std::string("/tmp/");
        out = dir + "out/";
        trv::Dir_Make(out);
        trv::Log_Folder_Set(dir);
        ::setenv("TRV_ROOT", (dir + "root/").c_str(), 1);
    }
    ~World() {
        std::error_code ec;
        if (dir.size() > 5) std::filesystem::remove_all(dir, ec);
    }
};

// Every entry of the output folder is a plain file directly inside it.
void clear_out(const std::string& out) {
    DIR* d = ::opendir(out.c_str());
    if (!d) std::abort();
    while (dirent* e = ::readdir(d)) {
        std::string n = e->d_name;
        if (n == "." || n == "..") continue;
        struct stat st {};
        if (::lstat((out + n).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) std::abort();
        ::unlink((out + n).c_str());
    }
    ::closedir(d);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static World w;
    const std::string in(reinterpret_cast<const char*>(data), size);
    const std::string path = w.dir + "in.bin";
    if (trv::File_Write_All(path, in) != 0) return 0;

    std::string bytes, key, ango;
    int n = trv::FileLoad_Byte_Ango(bytes, path, key, ango);
    if (size <= 512 ? n != 0 : (n != static_cast<int>(size - 512) || bytes.size() != size - 512)) std::abort();

    std::string name;
    std::string stored = trv::AngoFileY(path, w.out, name, 0);
    if (size < 1536 && !stored.empty()) std::abort();
    if (name.find('/') != std::string::npos) std::abort();
    clear_out(w.out);

    std::string mem;
    (void)trv::AngoFileY_Mem(path, mem);
    if (size >= 1536 && mem.size() != size - 1536) std::abort();
    std::string master, user, func, date;
    int dc = 0, dch = 0, zc = 0;
    (void)trv::AngoFile_Set_Get(path, name, master, user, func, dc, dch, date, zc);

    // The same bytes as letters of an enciphered string.
    (void)trv::Ango_Str_Dec(in, "velbor8");
    (void)trv::Str_FromAscii36y2(in);
    return 0;
}
