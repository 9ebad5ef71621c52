#pragma once
// SHA-256 digests as 64 lower-case hexadecimal digits. Downloads are checked
// with it whenever a server publishes one, since MD5 no longer resists a
// deliberately forged file.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace trv {

class Sha256 {
public:
    Sha256();
    void Update(const void* data, std::size_t n);
    // The digest of everything updated so far; the object is spent afterwards.
    [[nodiscard]] std::string HexFinal();

private:
    void block(const std::uint8_t* p);
    std::uint32_t h_[8];
    std::uint8_t buf_[64];
    std::size_t used_ = 0;
    std::uint64_t total_ = 0;
};

[[nodiscard]] std::string Sha256_Hex(std::string_view bytes);
// Digest of a file's contents; "" when it cannot be read.
[[nodiscard]] std::string File_Sha256(const std::string& path);

} // namespace trv
