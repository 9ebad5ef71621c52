#pragma once
// Cutting a text into pieces: at a separator, at any of several separator
// characters, or as the fields of a CSV line.
#include <string>
#include <vector>

namespace trv {

// Splits at a separator. An empty text gives count 0 and one empty element; a
// separator at the end gives a last empty piece. Returns the count. (The mail
// sender's form leaves `arr` untouched for an empty text.)
int Str_Split2(std::vector<std::string>& arr, const std::string& text, const std::string& sep);
// The pieces only (one empty piece for an empty text).
[[nodiscard]] std::vector<std::string> Str_Split2(const std::string& text, const std::string& sep);
// Splits at any of the first 10 characters of `seps` (CR LF counts as one
// character, a run of spaces as one separator when a space is among them;
// pieces are trimmed). With limit 0 or an empty array it is Str_Split2 with
// the whole `seps`. `limit` returns the number of pieces.
void Str_Split(std::vector<std::string>& arr, int& limit, const std::string& text, const std::string& seps);
// Fields of a CSV line; a field starting with a double quote runs to the next
// one (quotes removed, the rest up to the separator dropped). Returns the count.
int CSV_Split(std::vector<std::string>& arr, const std::string& line, char sep = ',');

} // namespace trv
