// The job title of a print job is outside data, from the document and from
// CUPS: whatever its bytes, the name made from it is a non-empty plain file
// name of at most 220 characters and 230 bytes, never only dots, and the
// PDF Title instruction made from it is only hexadecimal digits between its
// fixed words.
#include "converter/gs_title.h"
#include "shared/base/codepage.h"
#include "shared/platform/paths.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool named = (trv::Program_Name_Set("K3621"), true);
    (void)named;
    std::string block(reinterpret_cast<const char*>(data), size);
    if (block.find("%%Title:") == std::string::npos) block = "%%Title: " + block;
    const std::string cups(reinterpret_cast<const char*>(data), size);
    for (int fileDate : {0, 1}) {
        for (const std::string& cupsTitle : {std::string(), cups}) {
            std::string name = trv::GsTitle_Name(block, fileDate, cupsTitle);
            if (name.empty() || name.find('/') != std::string::npos || name.find('\0') != std::string::npos ||
                trv::U8_Len(name) > 220 || name.size() > 230 || !trv::U8_Valid(name) ||
                name.find_first_not_of('.') == std::string::npos)
                std::abort();
        }
    }
    const std::string mark = trv::GsTitle_Pdfmark(trv::GsTitle_Pick(block, cups));
    const std::string head = "[ /Title <FEFF", tail = "> /DOCINFO pdfmark";
    if (mark.compare(0, head.size(), head) != 0 || mark.size() < head.size() + tail.size() ||
        mark.compare(mark.size() - tail.size(), tail.size(), tail) != 0 ||
        mark.substr(head.size(), mark.size() - head.size() - tail.size()).find_first_not_of("0123456789ABCDEF") !=
            std::string::npos)
        std::abort();
    return 0;
}
