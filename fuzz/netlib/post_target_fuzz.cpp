// Taking a post URL apart: whatever the URL holds, the request target starts
// with "/" and carries no byte that could end or split the request line.
#include "http.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 4096) return 0;
    trv::PostTarget t;
    if (!trv::Http_PostTarget(std::string(reinterpret_cast<const char*>(data), size), t)) return 0;
    if (t.target.empty() || t.target[0] != '/') std::abort();
    for (unsigned char c : t.target)
        if (c <= 0x20 || c >= 0x7F || c == '#') std::abort();
    if (t.scheme != "http" && t.scheme != "https") std::abort();
    return 0;
}
