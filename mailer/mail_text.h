#pragma once
// Small text helpers of the mail units: splitting argument lists, trimming,
// and the address inside angle brackets.
#include <string>
#include <vector>

namespace trv {

// Every piece between separators, empty ones included ("" gives one empty piece).
[[nodiscard]] std::vector<std::string> Mail_Split(const std::string& text, const std::string& sep);

// Without blanks and TABs at both ends.
[[nodiscard]] std::string Mail_Trim(const std::string& text);

// ASCII letters lower-cased.
[[nodiscard]] std::string Mail_Lower(std::string text);

// The address of "Name <a@b>" (between "<" and the next ">", or to the end),
// or the whole text when it has no "<"; trimmed.
[[nodiscard]] std::string Mail_Bare_Address(const std::string& text);

// The text as an RFC 5322 quoted string: in double quotes, with '"' and '\'
// escaped by a backslash.
[[nodiscard]] std::string Mail_Quoted(const std::string& text);

// The text of the quoted string whose opening '"' is at `start`, a backslash
// taking the character after it as it is; `end` gets the position after the
// closing '"' (the end of the text when the string is not closed).
[[nodiscard]] std::string Mail_Unquoted(const std::string& text, std::size_t start, std::size_t& end);

// The name with "(k)" before its extension: "report(2).pdf" for
// "report.pdf"; a leading dot starts no extension (".profile(2)").
[[nodiscard]] std::string Mail_Numbered_Name(const std::string& name, int k);

// Bytes outside ASCII letters, digits and `keep` as %XX (upper-case hex).
[[nodiscard]] std::string Mail_Percent(const std::string& text, const char* keep);

// True when a regular file is at exactly this path. Unlike File_Exist, quotes
// are not taken off: on Linux they can be part of a file's name.
[[nodiscard]] bool Mail_File_Exists(const std::string& path);

} // namespace trv
