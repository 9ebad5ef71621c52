#pragma once
// Whole-file compression: the PackBits stream of the entire file followed by
// the uncompressed length (32-bit little-endian). No header, no checksum.
#include <cstdint>

namespace trv::fax {

inline constexpr int32_t kCompWriteFailed = -4; // destination not written (none left behind)
inline constexpr int32_t kCompDamaged = -5;     // stream does not restore to the stored length

// Returns the stream length, or 0, -1, -2, -3, -4 (see m5133.h).
[[nodiscard]] int32_t File_Compress(const char* src, const char* dst);
// Returns the restored length, or 0, -1, -2, -3, -4, -5 (see m5133.h).
[[nodiscard]] int32_t File_Restore(const char* src, const char* dst);

// Writes `n` bytes as the whole new content of `path`: into a temporary file
// beside it, then renamed over it, so a failure leaves no partial file.
[[nodiscard]] bool File_WriteWhole(const char* path, const uint8_t* bytes, uint64_t n,
                                   const uint8_t* tail = nullptr, uint64_t tail_n = 0);

} // namespace trv::fax
