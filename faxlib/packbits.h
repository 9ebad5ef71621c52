#pragma once
// The byte-run codec of TIFF Compression 32773: each group is a signed control
// byte n, then n + 1 literal bytes (0..127), one byte repeated 1 - n times
// (-1..-127), or nothing (-128, skipped).
#include <cstddef>
#include <cstdint>

namespace trv::fax {

// Largest output of PackBits_Encode for k input bytes.
[[nodiscard]] constexpr size_t PackBits_Bound(size_t k) { return k + k / 2 + 1; }

// Codes k bytes into `out`, which holds at least PackBits_Bound(k) bytes.
// Returns the number of bytes written. Never writes the -128 group.
[[nodiscard]] size_t PackBits_Encode(const uint8_t* in, size_t k, uint8_t* out);

struct PackBitsDecoded {
    size_t consumed = 0; // coded bytes used
    size_t produced = 0; // bytes written to the output
    bool cut = false;    // a group ran past the coded data or the output area
};

// Decodes `len` coded bytes into `out` (room for `cap` bytes). A group that
// announces more bytes than either side holds is cut at that bound; nothing is
// read or written beyond them. With `reverse` every coded byte, control bytes
// included, has its bit order reversed first (FillOrder 2 strips).
[[nodiscard]] PackBitsDecoded PackBits_Decode(const uint8_t* in, size_t len, uint8_t* out, size_t cap,
                                              bool reverse = false);

} // namespace trv::fax
