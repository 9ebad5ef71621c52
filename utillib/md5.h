#pragma once
// MD5 message digest (RFC 1321), the library's own implementation.
#include <cstddef>
#include <cstdint>
#include <string>

namespace trv {

class Md5 {
public:
    Md5() { Reset(); }
    void Reset();
    void Update(const void* data, std::size_t len);
    // Finishes the digest into `out` (16 bytes); the object must be Reset before reuse.
    void Final(std::uint8_t out[16]);

private:
    void Blocks(const std::uint8_t* p, std::size_t nblocks);
    std::uint32_t s_[4];
    std::uint64_t total_ = 0;
    std::uint8_t buf_[64];
    std::size_t used_ = 0;
};

// 32 lower-case hexadecimal digits of a digest, plus a NUL: `out` holds 33 bytes.
void Md5_HexText(const std::uint8_t digest[16], char out[33]);
// Digest of a byte buffer as 32 hexadecimal digits.
[[nodiscard]] std::string Md5_Hex(const void* data, std::size_t len);
// Digest of a file read in 1000-byte chunks; false (out untouched) when it cannot be opened or read.
[[nodiscard]] bool Md5_File(const char* path, char out[33]);

} // namespace trv
