#pragma once
// Web addresses and form fields as text.
#include <string>

namespace trv {

// Form encoding of the CP932 bytes (a double-byte character as two %XX).
[[nodiscard]] std::string URL_Encode(const std::string& text);
// "http://" added unless the address starts with "http"; `tail` appended when missing.
[[nodiscard]] std::string URL_Fix(const std::string& address, const std::string& tail);

} // namespace trv
