/*
 * Puts text on the platform clipboard, sets done, and can announce it with a timed notice. Reads
 * the clipboard text back unchanged.
 */
#include "shared/runtime/clip_text.h"

#include "shared/platform/clipboard.h"
#include "shared/runtime/ui.h"

namespace trv {

void Clip_Text(const std::string& text, int& done, int seconds) {
    Clipboard_SetText(text);
    done = 1;
    if (seconds > 0) Ui().Notice("clip " + text, "確認", seconds);
}

std::string Clip_Get() { return Clipboard_GetText(); }

} // namespace trv
