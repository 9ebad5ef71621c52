/*
 * Prepares text going into and coming out of HTML pages: escaping the markup characters and then
 * widening half-width katakana, linking a mail address, highlighting a searched word outside tags,
 * and replacing a fixed set of named entities. Html_Escape_BR builds on Html_Escape, which also
 * writes its result back into the caller's string. The highlighter checks runs in UTF-8 but copies
 * runs without a hit as their original bytes.
 */
#include "shared/base/html_text.h"

#include "shared/base/codepage.h"
#include "shared/base/kana.h"
#include "shared/base/text_search.h"

#include <utility>

namespace trv {

std::string Html_Escape(std::string& text) {
    std::string s;
    s.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '&': s += "&amp;"; break;
        case '<': s += "&lt;"; break;
        case '>': s += "&gt;"; break;
        case '"': s += "&quot;"; break;
        default: s += c;
        }
    }
    // The widened result replaces the caller's text as well as being returned.
    text = Kana_Full(s);
    return text;
}

std::string Html_Escape_BR(const std::string& text) {
    std::string s = text;
    // Escaping has to come first; otherwise the inserted "<BR>" would itself become "&lt;BR&gt;".
    return Str_Replace(Html_Escape(s), "\r\n", "<BR>");
}

std::string Mail_Link(const std::string& text) {
    if (text.find('@') == std::string::npos) return {};
    auto anchor = [](const std::string& a) { return "<A href=\"mailto:" + a + "\">" + a + "</A>"; };
    std::size_t lt = text.find('<');
    if (lt != std::string::npos) {
        std::size_t gt = text.find('>', lt + 1);
        if (gt != std::string::npos) {
            std::string addr = text.substr(lt + 1, gt - lt - 1);
            if (addr.find('@') != std::string::npos)
                return text.substr(0, lt) + "<" + anchor(addr) + ">" + text.substr(gt + 1);
        }
    }
    // Without a usable bracketed address, the whole text becomes both the href and the link text.
    return anchor(text);
}

void Str_ChgHtml_Reverse(std::string& out, const std::string& html, const std::string& word) {
    out.clear();
    if (Str_Trim(word).empty()) return;
    const std::string open = "<SPAN STYLE=\"BACKGROUND:Blue\"><FONT color=\"white\">";
    const std::string close = "</FONT></SPAN>";
    out.reserve(html.size());
    std::size_t i = 0;
    while (i < html.size()) {
        // Tags are copied byte for byte, so attribute values are never highlighted; a "<" with no
        // closing ">" copies the rest of the text.
        if (html[i] == '<') {
            std::size_t gt = html.find('>', i);
            std::size_t e = gt == std::string::npos ? html.size() : gt + 1;
            out.append(html, i, e - i);
            i = e;
            continue;
        }
        std::size_t lt = html.find('<', i);
        std::size_t e = lt == std::string::npos ? html.size() : lt;
        std::string run = Ansi_ToUtf8(html.substr(i, e - i));
        // The presence check ignores case, but Str_Replace compares exactly, so only occurrences
        // in the word's own case are wrapped.
        if (Str_Find(run, word, 0, true) != std::string::npos)
            out += Ansi_FromUtf8(Str_Replace(run, word, open + word + close));
        else
            out.append(html, i, e - i);
        i = e;
    }
}

std::string Html_Entities_Text(std::string text) {
    static const std::pair<const char*, const char*> kEntities[] = {
        {"&amp;", "&"},   {"&lt;", "<"},     {"&gt;", ">"},   {"&quot;", "\""},   {"&yen;", "\\"},
        {"&nbsp;", " "},  {"&copy;", "(C)"}, {"&reg;", "(R)"}, {"&trade;", "(TM)"},
    };
    // Replacement runs in table order over the whole text, so "&amp;lt;" becomes "&lt;" and then
    // "<".
    for (const auto& [from, to] : kEntities) text = Str_Replace(text, from, to);
    return text;
}

} // namespace trv
