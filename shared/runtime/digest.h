#pragma once
// MD5 digests as 32 lower-case hexadecimal digits, computed by libm5102
// (loaded at the first call). A digest that cannot be computed is logged
// through VB_Err without a question and gives "".
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace trv {

// Digest of a file's contents; "" (and one logged "File Read Err") when it cannot be read.
[[nodiscard]] std::string GET_MD5(const std::string& path);
// Digest of a text's ANSI (CP932) bytes; the empty text gives the digest of no bytes.
[[nodiscard]] std::string GET_MD5_STR(const std::string& text);
// Digest of raw bytes; no bytes give the digest of no bytes.
[[nodiscard]] std::string GET_MD5_BYTE(const std::vector<std::uint8_t>& bytes);
[[nodiscard]] std::string GET_MD5_BYTE(std::string_view bytes);

} // namespace trv
