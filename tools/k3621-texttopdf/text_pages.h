#pragma once
// A plain-text print job as pages of lines: the charset found, the bytes
// decoded to UTF-8, tabs expanded, form feeds turned into page breaks.
// No drawing here: text_pdf.h lays the lines out.
#include <string>
#include <string_view>
#include <vector>

namespace trv {

struct DecodedText {
    std::string charset;  // "UTF-8", "UTF-16", "ISO-2022-JP", "EUC-JP" or "Shift_JIS"
    std::string text;     // UTF-8
};

// Finds the charset of a text job and decodes it. A byte-order mark says
// UTF-8 or UTF-16 (and is dropped); otherwise UTF-8 is taken when the bytes read as UTF-8 (plain ASCII
// included), ISO-2022-JP when they are 7-bit with its escapes, and EUC-JP or
// Shift_JIS as the Japanese charset detection guesses. Bytes that do not
// decode become "?": a job is never refused for its charset.
[[nodiscard]] DecodedText Text_Decode(std::string_view bytes);

// Columns a character takes in a fixed-pitch listing: 2 for East Asian wide
// and full-width characters, 0 for combining marks, else 1.
[[nodiscard]] int Char_Columns(char32_t cp);

// One sheet of paper's worth of source lines (long lines wrap when drawn).
using TextSheet = std::vector<std::string>;

// Splits decoded text into sheets: a form feed starts a new sheet; CR LF, CR
// and LF end lines; tabs go to the next multiple of `tab_columns`; a
// backspace takes back the character before it (overstrike, as in formatted
// manual pages); other control characters are dropped. A last line without
// its line end is kept; form feeds at the very end add no empty sheet.
// There is always at least one sheet.
[[nodiscard]] std::vector<TextSheet> Text_Sheets(std::string_view text, int tab_columns = 8);

} // namespace trv
