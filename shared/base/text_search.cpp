/*
 * Search and edit helpers for UTF-8 strings. Case-insensitive work goes through Str_Fold, which
 * lowers only letters whose lower-case form has the same UTF-8 length. An offset found in the
 * folded copy therefore also indexes the original. Str_Find, the full Str_Replace, Str_GetTag and
 * Str_CutTags search the folded copies but cut from the original text, so its case is kept. The
 * exact forms search the bytes directly.
 */
#include "shared/base/text_search.h"

#include "shared/base/codepage.h"

#include <algorithm>

namespace trv {

namespace {

// Lower case where it keeps the UTF-8 length of the character.
char32_t fold_cp(char32_t c) {
    // Each range maps to lower-case letters that encode in the same number of bytes: ASCII 1,
    // Latin-1, Greek and Cyrillic 2, full-width Latin 3.
    if (c >= 'A' && c <= 'Z') return c + 32;
    // 0xD7 is the multiplication sign, which is not a letter.
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 32;
    if (c >= 0x391 && c <= 0x3A9 && c != 0x3A2) return c + 32;
    if (c >= 0x410 && c <= 0x42F) return c + 32;
    // The Cyrillic letters U+0400 to U+040F have their lower-case forms at U+0450 to U+045F, 80
    // code points higher.
    if (c >= 0x400 && c <= 0x40F) return c + 80;
    if (c >= 0xFF21 && c <= 0xFF3A) return c + 32;
    return c;
}

} // namespace

std::string Str_Fold(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        char32_t cp;
        std::size_t n = U8_Decode(text, i, cp);
        char32_t f = fold_cp(cp);
        // A single byte decoded as a code point of 0x80 or above is copied as it stands;
        // re-encoding it would change the byte count and break the offset mapping.
        if (f == cp || (n == 1 && cp >= 0x80))
            out.append(text, i, n);
        else
            U8_Append(out, f);
        i += n;
    }
    return out;
}

std::string Str_Trim(const std::string& text, const char* blanks) {
    std::size_t a = text.find_first_not_of(blanks);
    // A text that is empty or made only of blanks gives "".
    if (a == std::string::npos) return {};
    return text.substr(a, text.find_last_not_of(blanks) - a + 1);
}

std::string Str_UCase(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    return text;
}

std::string Str_LCase(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    return text;
}

std::size_t Str_Find(const std::string& text, const std::string& what, std::size_t from, bool ignore_case) {
    // A start past the end gives npos rather than an exception from find.
    if (from > text.size()) return std::string::npos;
    if (!ignore_case) return text.find(what, from);
    return Str_Fold(text).find(Str_Fold(what), from);
}

std::string Str_Replace(const std::string& text, const std::string& find, const std::string& rep) {
    std::string t = text;
    int found = 0;
    return Str_Replace(t, find, rep, found, kCompareBinary);
}

std::string Str_Replace(std::string& text, const std::string& find, const std::string& rep, int& found, int mode) {
    found = 0;
    if (find.empty() || text.empty()) return text;
    bool ic = mode != kCompareBinary;
    // The folded haystack is built only for case-insensitive mode; hits found in it are cut out of
    // the original `text`.
    const std::string hay = ic ? Str_Fold(text) : std::string();
    const std::string needle = ic ? Str_Fold(find) : find;
    const std::string& h = ic ? hay : text;
    std::string out;
    std::size_t pos = 0;
    for (;;) {
        std::size_t hit = h.find(needle, pos);
        if (hit == std::string::npos) break;
        out.append(text, pos, hit - pos);
        out += rep;
        found = 1;
        // The search resumes after each match, so inserted text is never searched again: replacing
        // "aa" with "a" in "aaaa" gives "aa".
        pos = hit + needle.size();
    }
    out.append(text, pos, std::string::npos);
    text = out;
    return out;
}

std::string Str_GetTag(const std::string& text, const std::string& start, const std::string& end, int pos,
                       int& endpos) {
    if (text.empty()) return {};
    // `pos` is 1-based; 0 or a negative value means the start.
    std::size_t from = pos < 1 ? 0 : static_cast<std::size_t>(pos - 1);
    std::size_t a = 0;
    if (!start.empty()) {
        a = Str_Find(text, start, from, true);
        if (a == std::string::npos) return {};
    }
    a += start.size();
    if (end.empty()) {
        // With an empty end marker, endpos is the 1-based position of the first byte after the
        // start marker.
        endpos = static_cast<int>(a + 1);
        return text.substr(a);
    }
    std::size_t b = Str_Find(text, end, a, true);
    // endpos is left unchanged on every path that returns "".
    if (b == std::string::npos || b == a) return {};
    // For "x<b>hi</b>" with "<b>" and "</b>", the start marker ends at offset 4 and the end marker
    // is at offset 6, so the result is "hi" and endpos is 7.
    endpos = static_cast<int>(b + 1);
    return text.substr(a, b - a);
}

std::string Str_GetTag(const std::string& text, const std::string& start, const std::string& end) {
    int endpos = 0;
    return Str_GetTag(text, start, end, 1, endpos);
}

std::string Str_GetTag_Bin(const std::string& text, const std::string& start, const std::string& end, int pos) {
    if (text.empty()) return {};
    std::size_t from = pos < 1 ? 0 : static_cast<std::size_t>(pos - 1);
    // An exact search; a missing start marker gives "".
    std::size_t a = start.empty() ? 0 : text.find(start, from);
    if (a == std::string::npos) return {};
    a += start.size();
    std::size_t b = end.empty() ? std::string::npos : text.find(end, a);
    return b == std::string::npos ? text.substr(a) : text.substr(a, b - a);
}

void Str_CutTags(std::string& text, const std::string& start, const std::string& end) {
    if (start.empty()) return;
    for (;;) {
        std::size_t a = Str_Find(text, start, 0, true);
        if (a == std::string::npos) return;
        // The end marker is searched only after the start marker, so the two cannot overlap; each
        // pass searches again from the beginning.
        std::size_t b = end.empty() ? std::string::npos : Str_Find(text, end, a + start.size(), true);
        if (b == std::string::npos) {
            text.erase(a);
            return;
        }
        // Because each pass restarts at the beginning, a start marker formed by joining the text
        // left on either side of a removed stretch is removed as well.
        text.erase(a, b + end.size() - a);
    }
}

std::string Str_CutNull(const std::string& text) {
    std::string s = text;
    // NULs are removed from anywhere in the text before the spaces are trimmed.
    s.erase(std::remove(s.begin(), s.end(), '\0'), s.end());
    return Str_Trim(s);
}

std::string Str_AddLast(const std::string& text, const std::string& tail) {
    if (text.empty()) return text;
    // An empty tail always matches, so the text comes back unchanged.
    if (text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0) return text;
    return text + tail;
}

} // namespace trv
