#pragma once
// The system clipboard's text. Without a display it reads as empty and
// writing is skipped.
#include <string>

namespace trv {

[[nodiscard]] std::string Clipboard_GetText();
void Clipboard_SetText(const std::string& text);

} // namespace trv
