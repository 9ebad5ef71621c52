// Desktop entries come from any package or user: whatever their bytes,
// reading their keys ends, and an Exec line gives an argument vector that
// carries the document.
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
    // The document is never lost: some argument carries it whole.
    bool carried = argv.empty();
    for (const std::string& a : argv) carried = carried || a.find(doc) != std::string::npos;
    if (!carried) std::abort();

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
