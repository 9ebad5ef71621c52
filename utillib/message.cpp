#include "message.h"

#include <cstdio>
#include <mutex>

namespace trv {

namespace {

struct Handler {
    MessageFn fn = nullptr;
    void* user = nullptr;
};

std::mutex g_lock;
Handler g_handler;

} // namespace

void Message_Handler_Set(MessageFn fn, void* user) {
    std::lock_guard<std::mutex> hold(g_lock);
    g_handler = {fn, fn ? user : nullptr};
}

void Message_Show(const std::string& text, const std::string& title, MessageKind kind) noexcept {
    Handler h;
    {
        // Copied under the lock and called outside it, so a handler may itself
        // install another one, and a slow handler holds up no other thread.
        std::lock_guard<std::mutex> hold(g_lock);
        h = g_handler;
    }
    if (h.fn) {
        h.fn(text.c_str(), title.c_str(), static_cast<std::int32_t>(kind), h.user);
        return;
    }
    std::fprintf(stderr, "%s: %s\n", title.c_str(), text.c_str());
}

} // namespace trv
