#pragma once
// Converting a whole text between Shift_JIS, EUC-JP, ISO-2022-JP and UTF-8
// as a program streams it: a Shift_JIS source with a table route goes
// through one buffer that stays in the cache, piece by piece, and the rest
// through the general converter.
#include <string>
#include <string_view>

namespace trv::jcode {

// "SJIS", "EUC", "JIS" or "UTF8" (and, for a source, "AUTO").
[[nodiscard]] bool Stream_Charset_Known(const std::string& name, bool source);

// Converts `input` from `from` (a name above; "AUTO": UTF-8 when the input is
// well-formed UTF-8 with more than one multi-byte character, else JIS, EUC
// or SJIS as the bytes suggest) to `to`, writing to the descriptor. 0 or errno.
[[nodiscard]] int Stream_Convert_To_Fd(std::string_view input, const std::string& from, const std::string& to,
                                       int fd);
// The same into a text.
[[nodiscard]] std::string Stream_Convert(std::string_view input, const std::string& from, const std::string& to);

} // namespace trv::jcode
