// Desktop entries come from any package or user: whatever their bytes,
// reading their keys ends, and an Exec line gives an argument vector in
// which the document is one whole argument.
#include "shared/platform/desktop.h"
#include "shared/platform/fd_io.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string doc = "/x/Doc $(y).odt";
    const std::string exec = text.substr(0, text.find('\n'));
    std::vector<std::string> argv = trv::Desktop_ExecArgv(exec, doc);
    const bool has_field = exec.find("%f") != std::string::npos || exec.find("%F") != std::string::npos ||
                           exec.find("%u") != std::string::npos || exec.find("%U") != std::string::npos;
    if (!argv.empty() && !has_field && argv.back() != doc) std::abort();

    char path[] = "/tmp/trv_desktop_fuzzXXXXXX";
    int fd = ::mkstemp(path);
    if (fd < 0) return 0;
    ::close(fd);
    if (trv::File_Replace_Atomic(path, text) == 0) {
        (void)trv::Desktop_PrintExec(path);
        (void)trv::Desktop_EntryValue(path, "Desktop Entry", "Exec");
    }
    ::unlink(path);
    return 0;
}
