// The job title of a print job is outside data: whatever its bytes, the name
// made from it is a non-empty plain file name of at most 220 characters
// and 230 bytes.
#include "converter/gs_title.h"
#include "shared/codepage.h"
#include "shared/platform/paths.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool named = (trv::Program_Name_Set("K3621"), true);
    (void)named;
    std::string block(reinterpret_cast<const char*>(data), size);
    if (block.find("%%Title:") == std::string::npos) block = "%%Title: " + block;
    for (int fileDate : {0, 1}) {
        std::string name = trv::GsTitle_Name(block, fileDate);
        if (name.empty() || name.find('/') != std::string::npos || name.find('\0') != std::string::npos ||
            trv::U8_Len(name) > 220 || name.size() > 230 || !trv::U8_Valid(name))
            std::abort();
    }
    return 0;
}
