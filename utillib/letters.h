#pragma once
// The letter form: every byte as two lower-case letters, 'a' plus the high
// four bits, then 'a' plus the low four bits.
#include <cstddef>
#include <cstdint>
#include <string>

namespace trv {

// Writes 2 * n letters and a NUL to `out`.
void Letters_Encode(const void* bytes, std::size_t n, char* out);
// Decodes up to `max_bytes` pairs of `letters`, stopping at its NUL. Each
// pair c1 c2 gives (c1 * 16 + c2 - 113) mod 256, exact for 'a' to 'p'.
[[nodiscard]] std::string Letters_Decode(const char* letters, std::size_t max_bytes);

} // namespace trv
