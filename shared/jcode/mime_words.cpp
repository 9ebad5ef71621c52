// Charsets named by mail (with the aliases mailers really write) and RFC 2047
// encoded words in header text.
#include "shared/base/base64.h"
#include "shared/base/codepage.h"
#include "shared/jcode/internal.h"
#include "shared/jcode/jcode.h"

#include <cctype>

namespace trv {

namespace {

std::string lower_trimmed(std::string_view s) {
    std::string out;
    for (char c : s)
        if (c != '"' && c != '\'' && !std::isspace(static_cast<unsigned char>(c)))
            out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Charset names and what iconv calls them. Windows-era mailers label Korean
// as "ks_c_5601-1987" and Shift_JIS under half a dozen names; their texts use
// the vendor extensions, so the vendor code pages read them.
struct Alias {
    const char* name;
    const char* iconv;
};
constexpr Alias kAliases[] = {
    {"ks_c_5601-1987", "CP949"}, {"ks_c_5601", "CP949"},  {"ksc5601", "CP949"},    {"euc-kr", "CP949"},
    {"ks_c_5601-1989", "CP949"}, {"korean", "CP949"},     {"x-windows-949", "CP949"},
    {"gb2312", "GBK"},           {"csgb2312", "GBK"},     {"x-gbk", "GBK"},         {"euc-cn", "GBK"},
    {"big5", "BIG5"},            {"x-big5", "BIG5"},      {"euc-jp", "EUC-JP-MS"},  {"x-euc-jp", "EUC-JP-MS"},
    {"eucjp", "EUC-JP-MS"},      {"utf-7", "UTF-7"},      {"unicode-1-1-utf-7", "UTF-7"},
    {"latin1", "ISO-8859-1"},    {"l1", "ISO-8859-1"},
};

bool one_of(const std::string& cs, std::initializer_list<const char*> names) {
    for (const char* n : names)
        if (cs == n) return true;
    return false;
}

// UTF-8 with every byte that starts no well-formed sequence as U+FFFD.
std::string utf8_replaced(std::string_view bytes) { return Utf8_Mend(bytes, "\xEF\xBF\xBD"); }

bool stateful(const std::string& cs) { return cs.rfind("iso-2022-", 0) == 0 || cs == "csiso2022jp" || cs == "utf-7"; }

struct Word {
    std::string charset; // lower-case, language suffix dropped
    std::string bytes;   // the word's payload decoded
};

// An encoded word at `p` ("=?charset?B|Q?payload?="): its end in `end`.
bool parse_word(std::string_view t, std::size_t p, Word& w, std::size_t& end) {
    if (t.compare(p, 2, "=?") != 0) return false;
    std::size_t q1 = t.find('?', p + 2);
    if (q1 == std::string_view::npos || q1 == p + 2 || q1 + 3 > t.size() || t[q1 + 2] != '?') return false;
    const char enc = static_cast<char>(std::toupper(static_cast<unsigned char>(t[q1 + 1])));
    if (enc != 'B' && enc != 'Q') return false;
    std::size_t close = t.find("?=", q1 + 3);
    if (close == std::string_view::npos) return false;
    std::string_view payload = t.substr(q1 + 3, close - q1 - 3);
    for (char c : payload)
        if (std::isspace(static_cast<unsigned char>(c))) return false;
    std::string cs = lower_trimmed(t.substr(p + 2, q1 - p - 2));
    if (auto star = cs.find('*'); star != std::string::npos) cs.resize(star); // RFC 2231 language
    if (cs.empty()) return false;
    w.charset = cs;
    if (enc == 'B') {
        w.bytes = Mime_Base64_Decode(payload);
    } else {
        std::string s(payload);
        for (char& c : s)
            if (c == '_') c = ' ';
        w.bytes = jcode::Qp_Decode(s, nullptr);
    }
    end = close + 2;
    return true;
}

} // namespace

std::optional<std::string> Charset_Dec(std::string_view bytes, std::string_view charset_name) {
    const std::string cs = lower_trimmed(charset_name);
    if (one_of(cs, {"", "utf-8", "utf8", "us-ascii", "ascii", "ansi_x3.4-1968", "x-unknown"}))
        return utf8_replaced(bytes);
    if (cs.rfind("iso-2022-jp", 0) == 0 || cs == "csiso2022jp") return CodePage_Dec(bytes, kCp50221);
    if (one_of(cs, {"shift_jis", "shift-jis", "sjis", "x-sjis", "cp932", "windows-31j", "ms_kanji", "csshiftjis",
                    "x-ms-cp932", "ms932"}))
        return CodePage_Dec(bytes, kCp932);
    std::string name = cs;
    for (const Alias& a : kAliases)
        if (cs == a.name) name = a.iconv;
    bool ok = true;
    std::string out = Iconv_Convert(bytes, name.c_str(), "UTF-8", &ok);
    if (!ok && out == bytes && !bytes.empty()) {
        // iconv does not know the name: nothing converted.
        bool known = Iconv_Convert("a", name.c_str(), "UTF-8", &ok) == "a" && ok;
        if (!known) return std::nullopt;
    }
    return out;
}

std::string Charset_Dec_Or_Utf8(std::string_view bytes, std::string_view charset) {
    auto s = Charset_Dec(bytes, charset);
    return s ? *s : utf8_replaced(bytes);
}

std::string Mime_Words_Dec(std::string_view text) {
    std::string out;
    // Words waiting to be joined: adjacent words of one stateless charset are
    // joined as bytes (a character cut between two words stays whole); a
    // stateful one (ISO-2022-JP) is decoded word by word, as each word ends
    // in ASCII state.
    std::string run_charset, run_bytes;
    auto flush = [&] {
        if (!run_charset.empty()) out += Charset_Dec_Or_Utf8(run_bytes, run_charset);
        run_charset.clear();
        run_bytes.clear();
    };
    std::size_t i = 0;
    bool last_was_word = false;
    while (i < text.size()) {
        // Blanks between two encoded words are dropped; elsewhere they stay.
        std::size_t ws = i;
        while (ws < text.size() && (text[ws] == ' ' || text[ws] == '\t' || text[ws] == '\r' || text[ws] == '\n')) ++ws;
        Word w;
        std::size_t end = 0;
        if (ws < text.size() && parse_word(text, ws, w, end)) {
            if (!last_was_word) {
                flush();
                out.append(text.substr(i, ws - i));
            }
            if (w.charset != run_charset || stateful(w.charset)) flush();
            run_charset = w.charset;
            run_bytes += w.bytes;
            last_was_word = true;
            i = end;
            continue;
        }
        flush();
        if (ws > i) {
            out.append(text.substr(i, ws - i));
            i = ws;
            last_was_word = false;
            continue;
        }
        // Plain text up to the next blank or the next possible word.
        std::size_t next = i + 1;
        while (next < text.size() && !std::isspace(static_cast<unsigned char>(text[next])) &&
               text.compare(next, 2, "=?") != 0)
            ++next;
        out.append(text.substr(i, next - i));
        i = next;
        last_was_word = false;
    }
    flush();
    return out;
}

} // namespace trv
