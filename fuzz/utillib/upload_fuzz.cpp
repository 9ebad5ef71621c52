// The upload parser on any body: the parts it reports lie inside the body,
// and the export copies no more header bytes than the caller's buffer holds.
#include "letters.h"
#include "m5102.h"
#include "upload.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1 || size > (1u << 16)) return 0;
    const int32_t cap = data[0];
    const std::string body(reinterpret_cast<const char*>(data) + 1, size - 1);

    trv::UploadPart part;
    if (trv::Upload_Parse(body, part) == trv::kUploadSaved) {
        if (part.header_len + part.content_len > body.size() || part.content_len == 0) std::abort();
    }
    if (part.name_out.size() > 255) std::abort();

    std::string letters(2 * body.size() + 1, '\0');
    trv::Letters_Encode(body.data(), body.size(), letters.data());
    if (trv::Letters_Decode(letters.c_str(), body.size()) != body) std::abort();

    // The save fails (no such folder): only the parsing and copying run.
    std::vector<char> header(static_cast<std::size_t>(cap) + 1, '\x7f');
    char name[256];
    int32_t hl = cap;
    f_Multipart_K3168("/nonexistent-trv-fuzz/x", static_cast<int32_t>(body.size()), &hl, header.data(), name,
                      letters.c_str());
    if (header[static_cast<std::size_t>(cap)] != '\x7f') std::abort();
    return 0;
}
