#pragma once
// The library works on files: fuzz inputs are written to a private folder
// (in memory when /dev/shm exists) before each call.
#include <cstddef>
#include <cstdint>
#include <string>

namespace fax_fuzz {

// Path of `name` in this process's folder.
std::string Path(const char* name);
// Replaces file `name` with the bytes; returns its path.
std::string Put(const char* name, const uint8_t* data, size_t size);
// Whole content of a file ("" when missing).
std::string Get(const std::string& path);

} // namespace fax_fuzz
