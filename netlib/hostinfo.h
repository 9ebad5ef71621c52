#pragma once
// Host name, address and free space in the forms the library exports.
#include <cstdint>
#include <string>

namespace trv {

// The machine's host name; "" when it cannot be read.
[[nodiscard]] std::string Local_Host_Name();

// Names of 16 characters or more do not fit the 16-byte buffers of the callers.
inline constexpr std::size_t kHostNameRoom = 16;

// Writes `name` into `buf` (16 bytes) when it fits: 1, else -1 with `buf` emptied.
int Host_To_Buffer(const std::string& name, char* buf);
// Writes the first IPv4 address of `name` into `buf` (16 bytes): 1; else -1 and "0.0.0.0".
int Host_Ip_To_Buffer(const std::string& name, char* buf);
// Free bytes of the volume holding `path` (or its nearest existing folder), all
// of them, not only the caller's share; -1 when no volume can be queried.
[[nodiscard]] long long Volume_Free_Bytes(const std::string& path);

} // namespace trv
