#pragma once
// The programs' clipboard calls: the text goes through the platform's
// clipboard (shared/platform/clipboard.h); putting one can be announced with
// a timed notice of the question interface.
#include <string>

namespace trv {

// Puts the text on the clipboard; done = 1; with seconds > 0 shows
// "clip <text>" as a timed notice.
void Clip_Text(const std::string& text, int& done, int seconds = 0);
// The clipboard's text, "" when it holds none.
[[nodiscard]] std::string Clip_Get();

} // namespace trv
