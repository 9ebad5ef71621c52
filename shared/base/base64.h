#pragma once
// Base64 as MIME uses it (RFC 2045): the standard alphabet with "=" padding.
// The programs' one Base64 of their own, for mail bodies and encoded words;
// the utility library's codecs (shared/runtime/base64_text.h) serve the
// callers that ask for that library.
#include <string>
#include <string_view>

namespace trv {

[[nodiscard]] std::string Mime_Base64_Encode(std::string_view bytes);
// Decodes up to the first "=", skipping any character outside the alphabet
// (line breaks of a body); a last partial group gives the bytes it holds.
[[nodiscard]] std::string Mime_Base64_Decode(std::string_view text);

} // namespace trv
