#pragma once
// Raw byte blocks on standard input and output (no line-end translation).
#include <cstddef>
#include <string>

namespace trv {

// Reads up to `count` bytes from standard input in chunks of 1024; fewer when it ends.
[[nodiscard]] std::string Std_Read(std::size_t count);
// Writes all bytes to standard output; false on a short write.
[[nodiscard]] bool Std_Write(const std::string& bytes);

} // namespace trv
