#pragma once
// Finding, replacing, trimming and cutting in UTF-8 texts. Positions are
// 1-based byte positions in the UTF-8 text where a call takes or returns one,
// so a position returned by one call can be passed to the next.
#include <cstddef>
#include <string>

namespace trv {

// Compare modes: exact ("binary") or case-insensitive ("text").
inline constexpr int kCompareBinary = 1;
inline constexpr int kCompareText = 0;

// Case-folded copy whose every character keeps its byte length, so positions
// found in the copy are positions in the original (ASCII, Latin-1, Greek,
// Cyrillic and full-width Latin letters fold).
[[nodiscard]] std::string Str_Fold(const std::string& text);
// The text without leading and trailing `blanks` (by default spaces only, as Trim).
inline constexpr const char* kWhiteSpace = " \t\r\n";
[[nodiscard]] std::string Str_Trim(const std::string& text, const char* blanks = " ");
// ASCII letters to upper / lower case; every other byte unchanged.
[[nodiscard]] std::string Str_UCase(std::string text);
[[nodiscard]] std::string Str_LCase(std::string text);
// Byte offset of `what` in `text` at or after `from` (0-based), npos when missing.
[[nodiscard]] std::size_t Str_Find(const std::string& text, const std::string& what, std::size_t from,
                                   bool ignore_case);

// Replaces every occurrence (exact compare) and returns the result.
[[nodiscard]] std::string Str_Replace(const std::string& text, const std::string& find, const std::string& rep);
// The full form: mode 1 exact, any other case-insensitive; the result is also
// stored back into `text`; found = 1 when any occurrence was found, else 0.
std::string Str_Replace(std::string& text, const std::string& find, const std::string& rep, int& found, int mode);

// Text between the start marker (searched from `pos`, case-insensitively; an
// empty marker means the start) and the next end marker; "" when either is
// missing or nothing stands between. endpos = position of the end marker; with
// an empty end marker the rest after the start marker, endpos = position after it.
[[nodiscard]] std::string Str_GetTag(const std::string& text, const std::string& start, const std::string& end,
                                     int pos, int& endpos);
[[nodiscard]] std::string Str_GetTag(const std::string& text, const std::string& start, const std::string& end);
// Exact search; the rest after the start marker when the end marker is missing.
[[nodiscard]] std::string Str_GetTag_Bin(const std::string& text, const std::string& start, const std::string& end,
                                         int pos = 1);
// Removes every stretch from a start marker to the next end marker (markers
// included, case-insensitive); a start marker without an end cuts the rest.
void Str_CutTags(std::string& text, const std::string& start, const std::string& end);

// Without NULs, trimmed of spaces.
[[nodiscard]] std::string Str_CutNull(const std::string& text);
// The text with `tail` appended unless it already ends with it; "" stays "".
[[nodiscard]] std::string Str_AddLast(const std::string& text, const std::string& tail);

} // namespace trv
