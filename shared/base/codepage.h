#pragma once
// Text inside the programs is UTF-8. Files, record layouts, byte counts and the
// cipher work on the ANSI code page (CP932). This unit owns every conversion
// between the two, so the rest of the code never calls iconv for CP932 itself.
#include <string>
#include <string_view>

namespace trv {

// UTF-8 -> CP932 bytes. A character CP932 cannot hold becomes "?";
// malformed UTF-8 bytes become "?" too.
[[nodiscard]] std::string Ansi_FromUtf8(std::string_view utf8);

// CP932 bytes -> UTF-8. A byte sequence that is not valid CP932 becomes "?".
[[nodiscard]] std::string Ansi_ToUtf8(std::string_view ansi);

// Length of a UTF-8 text in ANSI bytes.
[[nodiscard]] std::size_t Ansi_Len(std::string_view utf8);

// Number of characters (Unicode code points) of a UTF-8 text.
[[nodiscard]] std::size_t U8_Len(std::string_view utf8);

// The first n characters / characters from position `start` (0-based) of a UTF-8 text.
[[nodiscard]] std::string U8_Left(std::string_view utf8, std::size_t n);
[[nodiscard]] std::string U8_Mid(std::string_view utf8, std::size_t start,
                                 std::size_t n = std::string::npos);

// True when the bytes are well-formed UTF-8 (ASCII only counts as well-formed).
[[nodiscard]] bool U8_Valid(std::string_view bytes);

// Decodes the character that starts at byte i: its code point into `cp` and
// its length in bytes. A byte that starts no sequence, or a sequence cut by
// the end of the text, stands for itself with length 1.
std::size_t U8_Decode(std::string_view utf8, std::size_t i, char32_t& cp);
// Appends the UTF-8 form of a code point.
void U8_Append(std::string& out, char32_t cp);
// UTF-8 bytes with `replacement` for every byte that starts no well-formed
// sequence (a well-formed sequence is kept whole, a broken one costs one
// byte, so the character after it survives).
[[nodiscard]] std::string Utf8_Mend(std::string_view bytes, std::string_view replacement);
// UTF-8 bytes as a text; invalid sequences become "?".
[[nodiscard]] std::string Utf8_ToStr(const std::string& bytes);

// Generic iconv conversion; `ok` (when given) is false when a character had
// to be replaced by "?" or the code page is unknown.
[[nodiscard]] std::string Iconv_Convert(std::string_view in, const char* from, const char* to,
                                        bool* ok = nullptr);

} // namespace trv
