// A message on the session's socket is outside data: whatever its bytes,
// decoding either refuses it or yields absolute paths without NUL bytes, and
// encoding what was decoded gives the same bytes back.
#include "converter/session_link.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    trv::SessionResult r;
    if (!trv::Session_Decode(bytes, r)) return 0;
    if (r.output.empty() || r.output[0] != '/' || r.output.find('\0') != std::string::npos ||
        r.psFile.find('\0') != std::string::npos || (r.pdfImg != 0 && r.pdfImg != 1))
        std::abort();
    if (trv::Session_Encode(r) != bytes) std::abort();
    return 0;
}
