#pragma once
// Numbers as the forms and lists show them.
#include <string>

namespace trv {

// Digits grouped by three with "," (at most 12 digits, longer gives ""),
// right-aligned with spaces to `width`. A fraction of .5 or more rounds the
// whole part away from zero. The digit text is trimmed in place.
std::string Num_Comma(std::string& digits, int width = 0);
// The number with leading zeros to `width` digits (the sign comes before them).
[[nodiscard]] std::string Num_ZeroPad(long long number, int width);

} // namespace trv
