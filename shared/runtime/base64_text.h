#pragma once
// Base64 through the utility library (standard and file-name-safe alphabets).
// Byte arrays are std::string of raw bytes; `out` is replaced. 0, or the error number.
#include <string>

namespace trv {

int Base64_Encode(std::string& out, const std::string& in);
int Base64b_Encode(std::string& out, const std::string& in);
int Base64_Decode(std::string& out, const std::string& in);
int Base64b_Decode(std::string& out, const std::string& in);
// The same on a text's CP932 bytes; "" on failure.
[[nodiscard]] std::string Base64_Encode_STR(const std::string& text);
[[nodiscard]] std::string Base64_Decode_str(const std::string& text);

} // namespace trv
