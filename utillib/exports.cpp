// The C ABI of libm5102: argument checks and the boundary that no C++
// exception may cross. The work is done by the units beside this file.
#include "m5102.h"

#include "base64.h"
#include "md5.h"

#include <cstring>

using namespace trv;

namespace {

// Runs `body`, turning any escaping exception into `on_error`.
template <class F>
int32_t guarded(int32_t on_error, F&& body) noexcept {
    try {
        return body();
    } catch (...) {
        return on_error;
    }
}

} // namespace

extern "C" {

__attribute__((visibility("default"))) int32_t base64_encode(char* out, const unsigned char* in, int32_t n) {
    if (n > 0 && out && in) Base64_Encode(out, in, static_cast<std::size_t>(n), B64::Standard);
    return 0;
}

__attribute__((visibility("default"))) int32_t base64b_encode(char* out, const unsigned char* in, int32_t n) {
    if (n > 0 && out && in) Base64_Encode(out, in, static_cast<std::size_t>(n), B64::Variant);
    return 0;
}

__attribute__((visibility("default"))) int32_t base64_decode(unsigned char* out, unsigned char* in, int32_t n) {
    if (n <= 0 || !out || !in) return 0;
    return static_cast<int32_t>(Base64_Decode(out, in, static_cast<std::size_t>(n), B64::Standard));
}

__attribute__((visibility("default"))) int32_t base64b_decode(unsigned char* out, unsigned char* in, int32_t n) {
    if (n <= 0 || !out || !in) return 0;
    return static_cast<int32_t>(Base64_Decode(out, in, static_cast<std::size_t>(n), B64::Variant));
}

__attribute__((visibility("default"))) int32_t MD5(char* out, const char* path) {
    if (!out || !path) return -1;
    return guarded(-1, [&] {
        char text[33];
        if (!Md5_File(path, text)) return -1;
        std::memcpy(out, text, sizeof text);
        return 0;
    });
}

__attribute__((visibility("default"))) int32_t MD5_STR(char* out, const unsigned char* data, int32_t n) {
    if (!out || n < 0 || (n > 0 && !data)) return -1;
    std::uint8_t d[16];
    Md5 m;
    m.Update(data, static_cast<std::size_t>(n));
    m.Final(d);
    Md5_HexText(d, out);
    return 0;
}

} // extern "C"
