#include "tools/k3621-texttopdf/text_pages.h"

#include "shared/codepage.h"
#include "shared/jcode/jcode.h"

#include <algorithm>
#include <utility>

namespace trv {

namespace {

bool seven_bit(std::string_view b) {
    return std::all_of(b.begin(), b.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// The escapes that switch ISO-2022-JP into and out of JIS X 0208/0201/0212.
bool has_jis_escape(std::string_view b) {
    for (const char* esc : {"\x1b$B", "\x1b$@", "\x1b(J", "\x1b(I", "\x1b$(D", "\x1b$(Q", "\x1b$(O"})
        if (b.find(esc) != std::string_view::npos) return true;
    return false;
}

// How far a text is scanned for its charset: enough for a guess, and a large
// job's scan stays cheap.
constexpr std::size_t kSniff = 64 * 1024;

} // namespace

DecodedText Text_Decode(std::string_view bytes) {
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") return {"UTF-8", Utf8_ToStr(std::string(bytes.substr(3)))};
    // UTF-16 with its byte-order mark, as Windows editors save "Unicode" text.
    if (bytes.substr(0, 2) == "\xFF\xFE" || bytes.substr(0, 2) == "\xFE\xFF")
        return {"UTF-16", Utf8_ToStr(Iconv_Convert(bytes, "UTF-16", "UTF-8"))};
    const std::string_view head = bytes.substr(0, kSniff);
    if (seven_bit(head) && has_jis_escape(head)) return {"ISO-2022-JP", Cp50221_Dec(bytes)};
    if (U8_Valid(bytes) || Utf8_Chk(head, head.size())) return {"UTF-8", Utf8_ToStr(std::string(bytes))};
    if (Jcode_Chk(head) == "EUC") {
        // The Microsoft variant first: it holds the vendor characters that
        // Windows-made EUC texts carry; plain EUC-JP where glibc lacks it.
        bool ok = false;
        std::string text = Iconv_Convert(bytes, "EUC-JP-MS", "UTF-8", &ok);
        if (!ok) text = Iconv_Convert(bytes, "EUC-JP", "UTF-8");
        return {"EUC-JP", std::move(text)};
    }
    return {"Shift_JIS", Ansi_ToUtf8(bytes)};
}

int Char_Columns(char32_t c) {
    if (c == 0) return 0;
    // Combining marks and zero-width characters.
    if ((c >= 0x0300 && c <= 0x036F) || (c >= 0x200B && c <= 0x200F) || (c >= 0x3099 && c <= 0x309A) ||
        (c >= 0xFE00 && c <= 0xFE0F) || c == 0xFEFF)
        return 0;
    // East Asian wide and full-width ranges (half-width katakana U+FF61-FF9F stay narrow).
    if ((c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0x303E) || (c >= 0x3041 && c <= 0x33FF) ||
        (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xA000 && c <= 0xA4CF) ||
        (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) ||
        (c >= 0xFF00 && c <= 0xFF60) || (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x1F300 && c <= 0x1F64F) ||
        (c >= 0x1F900 && c <= 0x1F9FF) || (c >= 0x20000 && c <= 0x3FFFD))
        return 2;
    return 1;
}

std::vector<TextSheet> Text_Sheets(std::string_view text, int tab_columns) {
    if (tab_columns < 1) tab_columns = 1;
    std::vector<TextSheet> sheets(1);
    std::string line;
    // Where each character of `line` starts and the column before it, for backspace.
    std::vector<std::pair<std::size_t, int>> starts;
    int column = 0;
    bool open_line = false;           // characters (or a line end) since the last line end
    auto end_line = [&] {
        sheets.back().push_back(std::move(line));
        line.clear();
        starts.clear();
        column = 0;
        open_line = false;
    };
    for (std::size_t i = 0; i < text.size();) {
        char32_t cp = 0;
        const std::size_t n = U8_Decode(text, i, cp);
        std::string_view ch = text.substr(i, n);
        i += n;
        // A byte that begins no UTF-8 character shows as "?".
        if (n == 1 && static_cast<unsigned char>(ch[0]) >= 0x80) {
            cp = '?';
            ch = "?";
        }
        switch (cp) {
        case '\r':
            if (i < text.size() && text[i] == '\n') ++i;
            end_line();
            continue;
        case '\n':
            end_line();
            continue;
        case '\f':
            if (open_line) end_line();
            sheets.emplace_back();
            continue;
        case '\t': {
            const int to = (column / tab_columns + 1) * tab_columns;
            starts.emplace_back(line.size(), column);
            line.append(static_cast<std::size_t>(to - column), ' ');
            column = to;
            open_line = true;
            continue;
        }
        case '\b':
            if (!starts.empty()) {
                line.resize(starts.back().first);
                column = starts.back().second;
                starts.pop_back();
            }
            continue;
        default: break;
        }
        if (cp < 0x20 || cp == 0x7F || (cp >= 0x80 && cp < 0xA0)) continue;
        starts.emplace_back(line.size(), column);
        line.append(ch);
        column += Char_Columns(cp);
        open_line = true;
    }
    if (open_line) end_line();
    // Form feeds (and line ends after them) at the end of the job start no page.
    while (sheets.size() > 1 &&
           std::all_of(sheets.back().begin(), sheets.back().end(), [](const std::string& l) { return l.empty(); }))
        sheets.pop_back();
    return sheets;
}

} // namespace trv
