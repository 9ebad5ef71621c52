#pragma once
// Text utilities used across the suite. Texts are UTF-8; where bytes matter
// (URL encoding, octal escapes, hex pairs, file-name length) the procedures
// work on the CP932 bytes. Positions are 1-based byte positions in the UTF-8
// text, so a position returned by one call can be passed to the next.
#include <ctime>
#include <string>
#include <vector>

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

// Splits at a separator. An empty text gives count 0 and one empty element; a
// separator at the end gives a last empty piece. Returns the count. (The mail
// sender's form leaves `arr` untouched for an empty text.)
int Str_Split2(std::vector<std::string>& arr, const std::string& text, const std::string& sep);
// The pieces only (one empty piece for an empty text).
[[nodiscard]] std::vector<std::string> Str_Split2(const std::string& text, const std::string& sep);
// Splits at any of the first 10 characters of `seps` (see the implementation
// note); with limit 0 or an empty array it is Str_Split2 with the whole `seps`.
// `limit` returns the number of pieces.
void Str_Split(std::vector<std::string>& arr, int& limit, const std::string& text, const std::string& seps);
// Fields of a CSV line; a field starting with a double quote runs to the next
// one (quotes removed, the rest up to the separator dropped). Returns the count.
int CSV_Split(std::vector<std::string>& arr, const std::string& line, char sep = ',');

// Hex pairs (digits, "A"-"F") to the text of those CP932 bytes; the text
// unchanged when it holds any other character or a pair below 0x20.
[[nodiscard]] std::string Hex_Decode(const std::string& text);
// The running program's version "major.minor.revision".
[[nodiscard]] std::string App_Version();
// Digits grouped by three with "," (at most 12 digits, longer gives ""),
// right-aligned with spaces to `width`. The digit text is trimmed in place.
std::string Num_Comma(std::string& digits, int width = 0);
[[nodiscard]] std::string Num_ZeroPad(long long number, int width);
// UTF-8 bytes as a text; invalid sequences become "?".
[[nodiscard]] std::string Utf8_ToStr(const std::string& bytes);
// Without NULs, trimmed of spaces.
[[nodiscard]] std::string Str_CutNull(const std::string& text);
// The text with `tail` appended unless it already ends with it; "" stays "".
[[nodiscard]] std::string Str_AddLast(const std::string& text, const std::string& tail);
// Extension after the last "." (no dot: ""), right-trimmed; mode 1 upper, 0 lower, other unchanged.
[[nodiscard]] std::string Path_Ext(const std::string& path, int mode);
// A name usable as a file name: characters a file system or shell treat
// specially become their full-width forms, spaces "_". Mode 1/0: "name.EXT" /
// "name.ext"; other modes: the cleaned text. Stored back into `name`.
std::string FileName_Clean(std::string& name, int mode);
// The last path component of a title that may hold a path, cleaned as above.
// The caller's text only loses CR, LF and double quotes.
std::string FileName_Clean_Last(std::string& text, int mode);
// Form encoding of the CP932 bytes (a double-byte character as two %XX).
[[nodiscard]] std::string URL_Encode(const std::string& text);
// "http://" added unless the address starts with "http"; `tail` appended when missing.
[[nodiscard]] std::string URL_Fix(const std::string& address, const std::string& tail);
// The current time / today's date (plus `days` when more than 0) in a classic
// format: yyyy yy mm dd hh nn ss, "mm" after "hh" meaning minutes, any case.
[[nodiscard]] std::string Time_Str(const std::string& format);
[[nodiscard]] std::string Date_Str(const std::string& format, int days = 0);
// Formats a broken-down time with the same format words.
[[nodiscard]] std::string Time_Format(const std::tm& t, const std::string& format);
// Decodes "\\", "\(", "\)" and three-digit octal escapes (value 16 to 255) on the CP932 bytes.
[[nodiscard]] std::string StrConv_FromOct(const std::string& text);
// HTML escaping of & < > " and then Kana_Full; stored back.
std::string Html_Escape(std::string& text);
// As Html_Escape, and CR LF to "<BR>".
[[nodiscard]] std::string Html_Escape_BR(const std::string& text);
// Half-width katakana to full-width (voiced and semi-voiced pairs first); stored back.
std::string Kana_Full(std::string& text);
// A mailto anchor for the address in the text, "" without "@".
[[nodiscard]] std::string Mail_Link(const std::string& text);

// Base64 through the utility library (standard and file-name-safe alphabets).
// Byte arrays are std::string of raw bytes; `out` is replaced. 0, or the error number.
int Base64_Encode(std::string& out, const std::string& in);
int Base64b_Encode(std::string& out, const std::string& in);
int Base64_Decode(std::string& out, const std::string& in);
int Base64b_Decode(std::string& out, const std::string& in);
// The same on a text's CP932 bytes.
[[nodiscard]] std::string Base64_Encode_STR(const std::string& text);
[[nodiscard]] std::string Base64_Decode_str(const std::string& text);

// Puts the text on the clipboard; done = 1; with seconds > 0 shows
// "clip <text>" as a timed notice.
void Clip_Text(const std::string& text, int& done, int seconds = 0);
// The clipboard's text, "" when it holds none.
[[nodiscard]] std::string Clip_Get();
// The HTML bytes with every occurrence of `word` outside tags wrapped in a
// highlight span (`out` is replaced; nothing for an empty or blank word).
void Str_ChgHtml_Reverse(std::string& out, const std::string& html, const std::string& word);

} // namespace trv
