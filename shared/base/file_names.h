#pragma once
// Names that a file can carry: extensions and cleaning titles into file names.
#include <string>

namespace trv {

// Extension after the last "." (no dot: ""), right-trimmed; mode 1 upper, 0 lower, other unchanged.
[[nodiscard]] std::string Path_Ext(const std::string& path, int mode);
// A name usable as a file name: characters a file system or shell treat
// specially become their full-width forms, spaces "_". Mode 1/0: "name.EXT" /
// "name.ext"; other modes: the cleaned text. Stored back into `name`.
std::string FileName_Clean(std::string& name, int mode);
// The last path component of a title that may hold a path, cleaned as above.
// The caller's text only loses CR, LF and double quotes.
std::string FileName_Clean_Last(std::string& text, int mode);

} // namespace trv
