#pragma once
// How a library tells the user something. The host program registers a
// handler through the library's C API; without one the message goes to
// standard error, so a script or tool that loads the library still sees it.
// Each library that compiles this unit has its own handler (hidden symbols).
#include <cstdint>
#include <string>

namespace trv {

// Kinds of message, as the public headers number them.
enum class MessageKind : std::int32_t { Plain = 0, Info = 1, Warning = 3, Error = 4 };

// The handler's C form: text and title are UTF-8, valid during the call only.
using MessageFn = void (*)(const char* text, const char* title, std::int32_t kind, void* user);

// Installs `fn` with `user` (nullptr restores standard error). Safe from any thread.
void Message_Handler_Set(MessageFn fn, void* user);

// Hands one message to the handler, or writes "title: text" to standard error.
// Never throws: a message must not turn a result into a failure of its own.
void Message_Show(const std::string& text, const std::string& title, MessageKind kind) noexcept;

} // namespace trv
