// What a conversion writes reaches the print server's log through the
// backend. Whatever the bytes and however they are split, every line passed
// on is one "DEBUG: " line of at most the bound, with no control character,
// and the reason is such a line's text.
#include "tools/k3621-backend/job_output.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const char* bytes = reinterpret_cast<const char*>(data);
    auto check = [](const std::string& line) {
        if (line.rfind("DEBUG: ", 0) != 0 || line.size() > 7 + trv::JobOutput::kLineMax) std::abort();
        for (char c : line)
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) std::abort();
    };
    trv::JobOutput out(check);
    // The first byte chooses where the input is split, as a pipe would.
    const std::size_t step = size ? 1 + data[0] % 64 : 1;
    for (std::size_t at = 0; at < size; at += step) out.Feed(bytes + at, std::min(step, size - at));
    out.Finish();
    check("DEBUG: " + out.Reason());
    return 0;
}
