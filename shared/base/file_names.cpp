#include "shared/base/file_names.h"

#include "shared/base/codepage.h"
#include "shared/base/text_search.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace trv {

namespace {

// Without trailing spaces.
std::string rtrim(const std::string& s) {
    std::size_t b = s.find_last_not_of(' ');
    return b == std::string::npos ? std::string() : s.substr(0, b + 1);
}

// Removes every byte that occurs in `chars`.
void erase_chars(std::string& s, const char* chars) {
    s.erase(std::remove_if(s.begin(), s.end(), [&](char c) { return std::strchr(chars, c) && c; }), s.end());
}

// Cuts a UTF-8 text to at most n bytes at a character boundary.
std::string cut_bytes(const std::string& s, std::size_t n) {
    if (s.size() <= n) return s;
    std::size_t i = n;
    while (i > 0 && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) --i;
    return s.substr(0, i);
}

// File-name characters that a file system or shell treats specially, with the
// full-width forms that replace them.
const std::pair<const char*, const char*> kNameChars[] = {
    {"\\", "￥"}, {"/", "／"}, {":", "："}, {";", "；"}, {"*", "＊"}, {"?", "？"},
    {"<", "＜"},  {">", "＞"}, {"|", "｜"}, {"%", "％"}, {" ", "_"},
};

// Every special character replaced by its full-width form.
std::string name_chars_replaced(std::string s) {
    for (const auto& [from, to] : kNameChars) s = Str_Replace(s, from, to);
    return s;
}

// Shortens a cleaned name to what a file system holds, then sets the
// extension's case for modes 0 and 1.
std::string name_finish(std::string s, int mode) {
    if (Ansi_Len(s) > 128) {
        s = Str_Replace(s, "％", "");
        s = U8_Left(s, 210);
    }
    // A Linux file name holds at most 255 bytes of UTF-8; 210 Japanese
    // characters are 630. Keep room for the "." that the next step may add.
    s = cut_bytes(s, 250);
    if (mode != 0 && mode != 1) return s;
    std::size_t dot = s.rfind('.');
    std::string base = dot == std::string::npos ? s : s.substr(0, dot);
    std::string ext = Path_Ext(s, mode);
    return base + "." + ext;
}

} // namespace

std::string Path_Ext(const std::string& path, int mode) {
    std::size_t dot = path.rfind('.');
    if (dot == std::string::npos) return {};
    std::string ext = rtrim(path.substr(dot + 1));
    if (mode == 1) return Str_UCase(ext);
    if (mode == 0) return Str_LCase(ext);
    return ext;
}

std::string FileName_Clean(std::string& name, int mode) {
    std::string s = name;
    erase_chars(s, "\r\n\"");
    s = Str_Trim(s);
    s = name_finish(name_chars_replaced(s), mode);
    name = s;
    return s;
}

std::string FileName_Clean_Last(std::string& text, int mode) {
    erase_chars(text, "\r\n\"");
    const std::string whole = Str_Trim(text);
    // A title may hold a Linux path or a path of a Windows application: keep
    // what follows the last "/" (one trailing "/" ignored), then of that what
    // follows the last "\" (one trailing "\" ignored).
    auto last_part = [&](const std::string& s, char sep) {
        std::string t = s;
        if (!t.empty() && t.back() == sep) t.pop_back();
        std::size_t k = t.rfind(sep);
        std::string r = k == std::string::npos ? t : t.substr(k + 1);
        return r.empty() ? whole : r;
    };
    std::string s = last_part(last_part(whole, '/'), '\\');
    s = Str_Replace(s, "&", "＆");
    return name_finish(name_chars_replaced(s), mode);
}

} // namespace trv
