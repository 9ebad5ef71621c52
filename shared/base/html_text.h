#pragma once
// Text placed into HTML: escaping, mail links and highlighting a word.
#include <string>

namespace trv {

// HTML escaping of & < > " and then Kana_Full; stored back.
std::string Html_Escape(std::string& text);
// As Html_Escape, and CR LF to "<BR>".
[[nodiscard]] std::string Html_Escape_BR(const std::string& text);
// The named entities of pages the suite reads (&amp; &lt; &gt; &quot; &yen;
// &nbsp; &copy; &reg; &trade;) replaced by their text; others are left.
[[nodiscard]] std::string Html_Entities_Text(std::string text);
// A mailto anchor for the address in the text, "" without "@".
[[nodiscard]] std::string Mail_Link(const std::string& text);
// The HTML bytes with every occurrence of `word` outside tags wrapped in a
// highlight span (`out` is replaced; nothing for an empty or blank word).
void Str_ChgHtml_Reverse(std::string& out, const std::string& html, const std::string& word);

} // namespace trv
