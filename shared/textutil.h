#pragma once
// Text utilities used across the suite.
#include <string>
#include <vector>

namespace trv {

// Replaces every occurrence of `what` in `text` by `with`.
[[nodiscard]] std::string Str_Replace(const std::string& text, const std::string& what, const std::string& with);
// Text between the first `open` and the next `close` after it; "" when either is missing.
[[nodiscard]] std::string Str_GetTag(const std::string& text, const std::string& open, const std::string& close);
// Splits a text at a separator.
[[nodiscard]] std::vector<std::string> Str_Split2(const std::string& text, const std::string& sep);

} // namespace trv
