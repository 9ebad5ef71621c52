#pragma once
// The system clipboard's text. The clipboard belongs to the window system:
// the windows' side installs the real one when a display is there; without
// one it reads as empty and writing is skipped.
#include <string>

namespace trv {

[[nodiscard]] std::string Clipboard_GetText();
void Clipboard_SetText(const std::string& text);

struct ClipboardHooks {
    std::string (*get)() = nullptr;
    void (*set)(const std::string&) = nullptr;
};
// Installed by the windows' side (shared/dialogs) once its application runs.
void Clipboard_Hooks_Set(const ClipboardHooks& hooks);

} // namespace trv
