// A window's place file may be edited by hand: whatever its bytes, reading
// either refuses it or gives four numbers that write back and read the same.
#include "shared/dialogs/place_file.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    trv::WinPlace p;
    if (!trv::Place_Parse(std::string(reinterpret_cast<const char*>(data), size), p)) return 0;
    std::string text;
    for (int v : {p.top, p.left, p.height, p.width}) text += std::to_string(v) + "\r\n";
    trv::WinPlace back;
    if (!trv::Place_Parse(text, back) || back.top != p.top || back.left != p.left || back.height != p.height ||
        back.width != p.width)
        std::abort();
    const trv::WinPlace fit = trv::Place_Fit(p, {0, 0, 1335, 8970}, true, 19200, 12000);
    if (fit.left < 0 || fit.top < 0) std::abort();
    return 0;
}
