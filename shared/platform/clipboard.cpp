/*
 * Clipboard text goes through the hook functions installed by Clipboard_Hooks_Set. Without a get
 * hook it reads empty; without a set hook, writing does nothing.
 */
#include "shared/platform/clipboard.h"

namespace trv {

namespace {
ClipboardHooks g_hooks;
}

void Clipboard_Hooks_Set(const ClipboardHooks& hooks) { g_hooks = hooks; }

std::string Clipboard_GetText() { return g_hooks.get ? g_hooks.get() : std::string(); }

void Clipboard_SetText(const std::string& text) {
    if (g_hooks.set) g_hooks.set(text);
}

} // namespace trv
