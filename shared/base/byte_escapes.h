#pragma once
// Texts that carry CP932 bytes in escaped form: hex pairs and octal escapes.
#include <string>

namespace trv {

// Hex pairs (digits, "A"-"F") to the text of those CP932 bytes; the text
// unchanged when it holds any other character or a pair below 0x20.
[[nodiscard]] std::string Hex_Decode(const std::string& text);
// Decodes "\\", "\(", "\)" and three-digit octal escapes (value 16 to 255) on the CP932 bytes.
[[nodiscard]] std::string StrConv_FromOct(const std::string& text);

} // namespace trv
