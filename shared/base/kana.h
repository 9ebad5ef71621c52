#pragma once
// Half-width katakana, which mail and web pages garble, as full-width letters.
#include <string>

namespace trv {

// Half-width katakana to full-width (voiced and semi-voiced pairs first); stored back.
std::string Kana_Full(std::string& text);

} // namespace trv
