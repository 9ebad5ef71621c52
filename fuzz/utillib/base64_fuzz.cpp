// Both Base64 decoders on any input: output written only within the room the
// contract names, the count within it, and alphabet-only text that fills whole
// groups encoding back to itself.
#include "m5102.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

static bool alphabet_only(const std::vector<unsigned char>& s, const char* extra) {
    for (unsigned char c : s)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == extra[0] ||
              c == extra[1]))
            return false;
    return true;
}

static void one(const std::uint8_t* data, std::size_t size, bool variant) {
    std::vector<unsigned char> in(data, data + size);
    const bool whole = size % 4 == 0 && alphabet_only(in, variant ? "*-" : "+/");
    std::vector<unsigned char> out((size + 3) / 4 * 3);
    const auto n = static_cast<int32_t>(size);
    int32_t got = variant ? base64b_decode(out.data(), in.data(), n) : base64_decode(out.data(), in.data(), n);
    if (got < 0 || static_cast<std::size_t>(got) > out.size()) std::abort();
    if (whole && got > 0) {
        std::vector<char> back((static_cast<std::size_t>(got) + 2) / 3 * 4);
        if (variant) base64b_encode(back.data(), out.data(), got);
        else base64_encode(back.data(), out.data(), got);
        if (back.size() != size || std::memcmp(back.data(), data, size) != 0) std::abort();
    }
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > (1u << 20)) return 0;
    one(data, size, false);
    one(data, size, true);
    return 0;
}
