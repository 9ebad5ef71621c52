/*
 * Implements the suite's string helpers on UTF-8 std::string values: case folding, search and
 * replace, tag extraction, splitting, number and date formatting, file-name cleaning, URL and HTML
 * escaping, kana widening, Base64 and clipboard access. Case-insensitive search rests on Str_Fold,
 * whose folded copy keeps each character's byte length, so an offset found in the folded copy is
 * used directly on the original; Str_Find, Str_Replace, Str_GetTag, Str_CutTags and the
 * highlighter all depend on that. Byte-level work first converts to CP932 with Ansi_FromUtf8 and
 * converts back with Ansi_ToUtf8. Base64 goes through exports looked up by name with Lib_Func.
 */
#include "shared/textutil.h"

#include "shared/clock.h"
#include "shared/codepage.h"
#include "shared/errmap.h"
#include "shared/libload.h"
#include "shared/log.h"
#include "shared/platform/clipboard.h"
#include "shared/ui.h"
#include "shared/variant.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cctype>
#include <utility>

#ifndef TRV_VERSION_TEXT
// Fallback used by App_Version when the build does not define the version text.
#define TRV_VERSION_TEXT "0.0.0"
#endif

namespace trv {

namespace {

// Decodes one UTF-8 sequence at s[i]; returns its length (1 for a stray byte).
std::size_t u8_decode(const std::string& s, std::size_t i, char32_t& cp) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    // The lead byte picks the length: 110xxxxx gives 2, 1110xxxx gives 3, 11110xxx gives 4;
    // continuation bytes and invalid leads count as a single byte.
    std::size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
    // A sequence cut off by the end of the text is treated as one stray byte, so the loop below
    // never reads past the end.
    if (i + n > s.size()) n = 1;
    if (n == 1) {
        cp = c;
        return 1;
    }
    // 0x7F >> n keeps the lead byte's payload bits: 0x1F for 2 bytes, 0x0F for 3, 0x07 for 4. For
    // "é" (C3 A9): cp = 0x03, then (0x03 << 6) | 0x29 = 0xE9.
    cp = c & (0x7F >> n);
    for (std::size_t k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    return n;
}

// Encodes a code point as 1 to 4 UTF-8 bytes by range; Str_Fold uses it only for folded
// characters, which stay in their original length band.
void u8_append(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Lower case where it keeps the UTF-8 length of the character.
char32_t fold_cp(char32_t c) {
    // Each mapping stays inside one UTF-8 length band: ASCII stays 1 byte, Latin-1, Greek and
    // Cyrillic stay 2 bytes and full-width Latin stays 3 bytes.
    if (c >= 'A' && c <= 'Z') return c + 32;
    // Latin-1 capitals 0xC0 to 0xDE fold to 0xE0 to 0xFE; 0xD7 is the multiplication sign and is
    // left alone.
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 32;
    // 0x3A2 is an unassigned gap among the Greek capitals, so it is skipped.
    if (c >= 0x391 && c <= 0x3A9 && c != 0x3A2) return c + 32;
    if (c >= 0x410 && c <= 0x42F) return c + 32;
    // Cyrillic 0x400 to 0x40F lower to 0x450 to 0x45F, 80 code points higher, unlike the main
    // block above, which is 32 higher.
    if (c >= 0x400 && c <= 0x40F) return c + 80;
    if (c >= 0xFF21 && c <= 0xFF3A) return c + 32;
    return c;
}

// Removes trailing spaces only; a text of spaces alone becomes empty.
std::string rtrim(const std::string& s) {
    std::size_t b = s.find_last_not_of(' ');
    return b == std::string::npos ? std::string() : s.substr(0, b + 1);
}

void erase_chars(std::string& s, const char* chars) {
    // The `&& c` is needed because strchr also matches the terminating NUL, so without it every
    // NUL byte in the text would be erased too.
    s.erase(std::remove_if(s.begin(), s.end(), [&](char c) { return std::strchr(chars, c) && c; }), s.end());
}

// Cuts a UTF-8 text to at most n characters.
std::string cut_chars(const std::string& s, std::size_t n) { return U8_Left(s, n); }

// Cuts a UTF-8 text to at most n bytes at a character boundary.
std::string cut_bytes(const std::string& s, std::size_t n) {
    // A text that already fits is returned whole; otherwise s[n] exists and the loop below can
    // test it.
    if (s.size() <= n) return s;
    std::size_t i = n;
    while (i > 0 && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) --i;
    // Stepping back over continuation bytes puts the cut before the character that straddles the
    // limit. With 3-byte characters and n = 4, s[4] is a continuation byte and s[3] a lead, so 3
    // bytes remain.
    return s.substr(0, i);
}

// File-name characters that a file system or shell treats specially, with the
// full-width forms that replace them.
const std::pair<const char*, const char*> kNameChars[] = {
    {"\\", "￥"}, {"/", "／"}, {":", "："}, {";", "；"}, {"*", "＊"}, {"?", "？"},
    {"<", "＜"},  {">", "＞"}, {"|", "｜"}, {"%", "％"}, {" ", "_"},
};

std::string name_chars_replaced(std::string s) {
    // Each table entry is replaced in turn over the whole text, in the table's order.
    for (const auto& [from, to] : kNameChars) s = Str_Replace(s, from, to);
    return s;
}

// Steps 3 and 4 of the file-name cleaning: length limit, then the extension's case.
std::string name_finish(std::string s, int mode) {
    // Only long names are shortened: the full-width percent signs go first, then the text is cut
    // to 210 characters.
    if (Ansi_Len(s) > 128) {
        s = Str_Replace(s, "％", "");
        s = cut_chars(s, 210);
    }
    // A Linux file name holds at most 255 bytes of UTF-8; 210 Japanese
    // characters are 630. Keep room for the "." that the next step may add.
    s = cut_bytes(s, 250);
    // Modes other than 0 and 1 keep the extension as it is and add no dot.
    if (mode != 0 && mode != 1) return s;
    std::size_t dot = s.rfind('.');
    std::string base = dot == std::string::npos ? s : s.substr(0, dot);
    std::string ext = Path_Ext(s, mode);
    // The base is everything before the last dot, and Path_Ext gives the case-adjusted extension.
    // "Report.Txt" with mode 0 becomes "Report.txt"; a name without a dot gets an empty extension
    // and ends in a bare ".".
    return base + "." + ext;
}

// Classic two-digit formatting.
std::string two(int v) {
    char b[16];
    // %02d pads single digits ("9" to "09") and leaves longer values whole ("123" stays "123").
    std::snprintf(b, sizeof b, "%02d", v);
    return b;
}

// Half-width katakana and their full-width forms. Pairs with a voicing mark
// come first so that a letter with its mark becomes one full-width letter.
const std::pair<const char*, const char*> kKanaPairs[] = {
    {"ｶﾞ", "ガ"}, {"ｷﾞ", "ギ"}, {"ｸﾞ", "グ"}, {"ｹﾞ", "ゲ"}, {"ｺﾞ", "ゴ"},
    {"ｻﾞ", "ザ"}, {"ｼﾞ", "ジ"}, {"ｽﾞ", "ズ"}, {"ｾﾞ", "ゼ"}, {"ｿﾞ", "ゾ"},
    {"ﾀﾞ", "ダ"}, {"ﾁﾞ", "ヂ"}, {"ﾂﾞ", "ヅ"}, {"ﾃﾞ", "デ"}, {"ﾄﾞ", "ド"},
    {"ﾊﾞ", "バ"}, {"ﾋﾞ", "ビ"}, {"ﾌﾞ", "ブ"}, {"ﾍﾞ", "ベ"}, {"ﾎﾞ", "ボ"},
    {"ﾊﾟ", "パ"}, {"ﾋﾟ", "ピ"}, {"ﾌﾟ", "プ"}, {"ﾍﾟ", "ペ"}, {"ﾎﾟ", "ポ"},
};
// Kana_Full consults this table only when no entry of kKanaPairs matched at the position.
const std::pair<const char*, const char*> kKanaSingles[] = {
    {"ｱ", "ア"}, {"ｲ", "イ"}, {"ｳ", "ウ"}, {"ｴ", "エ"}, {"ｵ", "オ"},
    {"ｶ", "カ"}, {"ｷ", "キ"}, {"ｸ", "ク"}, {"ｹ", "ケ"}, {"ｺ", "コ"},
    {"ｻ", "サ"}, {"ｼ", "シ"}, {"ｽ", "ス"}, {"ｾ", "セ"}, {"ｿ", "ソ"},
    {"ﾀ", "タ"}, {"ﾁ", "チ"}, {"ﾂ", "ツ"}, {"ﾃ", "テ"}, {"ﾄ", "ト"},
    {"ﾅ", "ナ"}, {"ﾆ", "ニ"}, {"ﾇ", "ヌ"}, {"ﾈ", "ネ"}, {"ﾉ", "ノ"},
    {"ﾊ", "ハ"}, {"ﾋ", "ヒ"}, {"ﾌ", "フ"}, {"ﾍ", "ヘ"}, {"ﾎ", "ホ"},
    {"ﾏ", "マ"}, {"ﾐ", "ミ"}, {"ﾑ", "ム"}, {"ﾒ", "メ"}, {"ﾓ", "モ"},
    {"ﾔ", "ヤ"}, {"ﾕ", "ユ"}, {"ﾖ", "ヨ"},
    {"ﾗ", "ラ"}, {"ﾘ", "リ"}, {"ﾙ", "ル"}, {"ﾚ", "レ"}, {"ﾛ", "ロ"},
    {"ﾜ", "ワ"}, {"ﾝ", "ン"}, {"ｦ", "ヲ"},
    {"ｧ", "ァ"}, {"ｨ", "ィ"}, {"ｩ", "ゥ"}, {"ｪ", "ェ"}, {"ｫ", "ォ"},
    {"ｬ", "ャ"}, {"ｭ", "ュ"}, {"ｮ", "ョ"}, {"ｯ", "ッ"},
    {"ﾞ", "゛"}, {"ﾟ", "°"}, {"ｰ", "ー"},
};

bool starts_at(const std::string& s, std::size_t i, const char* what) {
    // compare() clips the length at the text's end, so a match running past the end simply fails.
    return s.compare(i, std::strlen(what), what) == 0;
}

// Calls one of the utility library's Base64 exports; `decode` sizes and cuts as the decoder needs.
int base64_call(const char* symbol, const char* where, std::string& out, const std::string& in, bool decode) {
    using Fn = int(char*, char*, int);
    out.clear();
    // An empty input gives empty output and success without loading the library.
    if (in.empty()) return 0;
    Fn* fn = Lib_Func<Fn>(kLibUtil, symbol);
    if (!fn) return kErrFileNotFound; // Lib_Symbol has reported it
    std::string input = in;           // the decoder works on its input in place
    std::size_t n = in.size();
    // Decode needs at most 3 bytes per 4 characters plus the leftover; encode needs 4 characters
    // per started 3 bytes; both add 1 byte for a terminating NUL. For n = 5 encoding reserves 9
    // and keeps 8; for n = 8 decoding reserves 7.
    std::string buf(decode ? 3 * (n / 4) + n % 4 + 1 : 4 * ((n + 2) / 3) + 1, '\0');
    int r = fn(buf.data(), input.data(), static_cast<int>(n));
    if (decode) {
        // The decoder's return value is the decoded length; a negative length or one beyond the
        // buffer is reported with the caller's name and the input size.
        if (r < 0 || static_cast<std::size_t>(r) > buf.size()) {
            VB_Err(kErrProcCall, Err_Description(kErrProcCall), std::string(where) + " - " + std::to_string(n), 0);
            return kErrProcCall;
        }
        buf.resize(static_cast<std::size_t>(r));
    } else {
        // The encoder's return value is ignored; the output length follows from the input size
        // alone, which also drops the extra NUL byte.
        buf.resize(4 * ((n + 2) / 3));
    }
    out = std::move(buf);
    return 0;
}

} // namespace

// Copies the text character by character, folding where fold_cp changes the code point, so the
// result has exactly the input's byte length.
std::string Str_Fold(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        char32_t cp;
        std::size_t n = u8_decode(text, i, cp);
        char32_t f = fold_cp(cp);
        // Stray bytes at or above 0x80 are copied untouched: folding them as Latin-1 code points
        // would write 2 bytes for 1 and shift every later offset.
        if (f == cp || (n == 1 && cp >= 0x80))
            out.append(text, i, n);
        else
            u8_append(out, f);
        i += n;
    }
    return out;
}

std::size_t Str_Find(const std::string& text, const std::string& what, std::size_t from, bool ignore_case) {
    // `from` is a 0-based byte offset; past the end nothing can match, while a `from` equal to the
    // size still finds an empty `what`.
    if (from > text.size()) return std::string::npos;
    if (!ignore_case) return text.find(what, from);
    // Both texts are folded, so offsets in the folded text equal offsets in `text`.
    return Str_Fold(text).find(Str_Fold(what), from);
}

std::string Str_Replace(const std::string& text, const std::string& find, const std::string& rep) {
    // The caller's text is copied because the full form writes its result back.
    std::string t = text;
    int found = 0;
    return Str_Replace(t, find, rep, found, kCompareBinary);
}

std::string Str_Replace(std::string& text, const std::string& find, const std::string& rep, int& found, int mode) {
    found = 0;
    // An empty search text would match everywhere, so nothing is replaced and found stays 0.
    if (find.empty() || text.empty()) return text;
    bool ic = mode != kCompareBinary;
    // The folded copy is built only for case-insensitive modes; in binary mode the search runs on
    // the text itself.
    const std::string hay = ic ? Str_Fold(text) : std::string();
    const std::string needle = ic ? Str_Fold(find) : find;
    const std::string& h = ic ? hay : text;
    std::string out;
    std::size_t pos = 0;
    for (;;) {
        std::size_t hit = h.find(needle, pos);
        if (hit == std::string::npos) break;
        // Hit offsets from the folded copy index the original text, so the unfolded original
        // characters are kept between hits.
        out.append(text, pos, hit - pos);
        out += rep;
        found = 1;
        // The search resumes after the replaced match, so replacement text is never searched
        // again; replacing "a" with "aa" in "aa" gives "aaaa".
        pos = hit + needle.size();
    }
    out.append(text, pos, std::string::npos);
    text = out;
    return out;
}

std::string Str_GetTag(const std::string& text, const std::string& start, const std::string& end, int pos,
                       int& endpos) {
    // An empty text returns "" without touching endpos.
    if (text.empty()) return {};
    // `pos` is 1-based; 0 or negative values search from the start.
    std::size_t from = pos < 1 ? 0 : static_cast<std::size_t>(pos - 1);
    std::size_t a = 0;
    if (!start.empty()) {
        a = Str_Find(text, start, from, true);
        if (a == std::string::npos) return {};
    }
    a += start.size();
    if (end.empty()) {
        // endpos is 1-based: a + 1 is the position of the first character after the start marker.
        endpos = static_cast<int>(a + 1);
        return text.substr(a);
    }
    std::size_t b = Str_Find(text, end, a, true);
    // The end marker is searched from just after the start marker. For "<b>hi</b>" with "<b>" and
    // "</b>", a = 3, b = 5, endpos = 6 and the result is "hi"; an end marker right at a gives "".
    if (b == std::string::npos || b == a) return {};
    endpos = static_cast<int>(b + 1);
    return text.substr(a, b - a);
}

std::string Str_GetTag(const std::string& text, const std::string& start, const std::string& end) {
    int endpos = 0;
    return Str_GetTag(text, start, end, 1, endpos);
}

// Unlike Str_GetTag, this never sets an end position, and a missing end marker yields the rest of
// the text instead of "".
std::string Str_GetTag_Bin(const std::string& text, const std::string& start, const std::string& end, int pos) {
    if (text.empty()) return {};
    std::size_t from = pos < 1 ? 0 : static_cast<std::size_t>(pos - 1);
    std::size_t a = start.empty() ? 0 : text.find(start, from);
    if (a == std::string::npos) return {};
    a += start.size();
    std::size_t b = end.empty() ? std::string::npos : text.find(end, a);
    return b == std::string::npos ? text.substr(a) : text.substr(a, b - a);
}

void Str_CutTags(std::string& text, const std::string& start, const std::string& end) {
    // An empty start marker would match at every position, so nothing is cut.
    if (start.empty()) return;
    for (;;) {
        // Each pass searches again from the start; every pass removes at least the start marker,
        // so the loop ends.
        std::size_t a = Str_Find(text, start, 0, true);
        if (a == std::string::npos) return;
        std::size_t b = end.empty() ? std::string::npos : Str_Find(text, end, a + start.size(), true);
        if (b == std::string::npos) {
            text.erase(a);
            return;
        }
        // Erases from the start marker through the end of the end marker.
        text.erase(a, b + end.size() - a);
    }
}

int Str_Split2(std::vector<std::string>& arr, const std::string& text, const std::string& sep) {
    // The mail-sender variant changes two cases: an empty text leaves `arr` untouched, and it
    // skips the case-insensitive pre-check.
    const bool mailer = Lib_Variant() == LibVariant::Mailer;
    if (text.empty()) {
        if (!mailer) arr.assign(1, std::string());
        return 0;
    }
    // Outside the mail-sender variant, a separator that is missing even when case is ignored gives
    // the whole text as the one piece.
    if (sep.empty() || (!mailer && Str_Find(text, sep, 0, true) == std::string::npos)) {
        arr.assign(1, text);
        return 1;
    }
    arr.clear();
    std::size_t pos = 0;
    for (;;) {
        // The split itself matches the separator exactly.
        std::size_t hit = text.find(sep, pos);
        if (hit == std::string::npos) break;
        arr.push_back(text.substr(pos, hit - pos));
        pos = hit + sep.size();
    }
    // The piece after the last separator is always added, so "a," gives "a" and "" (count 2).
    arr.push_back(text.substr(pos));
    return static_cast<int>(arr.size());
}

std::vector<std::string> Str_Split2(const std::string& text, const std::string& sep) {
    // Starts with one empty element so the mail-sender variant, which leaves `arr` alone on an
    // empty text, still returns one empty piece.
    std::vector<std::string> arr(1);
    (void)Str_Split2(arr, text, sep);
    return arr;
}

void Str_Split(std::vector<std::string>& arr, int& limit, const std::string& text_in, const std::string& seps_in) {
    // With a zero limit or an empty array, the whole `seps` is one multi-character separator,
    // handled by Str_Split2.
    if (limit == 0 || arr.empty()) {
        limit = Str_Split2(arr, text_in, seps_in);
        return;
    }
    // CR LF pairs become LF in both texts, so a "\r\n" separator behaves as the single character
    // "\n".
    std::string text = Str_Replace(text_in, "\r\n", "\n");
    std::string seps = Str_Replace(seps_in, "\r\n", "\n");
    std::vector<std::string> sep_chars;
    // Each separator is one whole UTF-8 character, not a byte; characters after the tenth are
    // ignored.
    for (std::size_t i = 0; i < seps.size() && sep_chars.size() < 10;) {
        char32_t cp;
        std::size_t n = u8_decode(seps, i, cp);
        sep_chars.push_back(seps.substr(i, n));
        i += n;
    }
    const bool space_sep = std::find(sep_chars.begin(), sep_chars.end(), " ") != sep_chars.end();
    // Trimming first drops leading and trailing spaces, which would otherwise give empty edge
    // pieces.
    text = Str_Trim(text);
    // The array is cleared but never shrunk; any elements beyond `limit` stay as empty strings.
    for (auto& e : arr) e.clear();
    std::size_t count = 0;
    auto put = [&](const std::string& piece) {
        // The array grows only when there are more pieces than elements.
        if (count >= arr.size()) arr.resize(count + 1);
        arr[count++] = Str_Trim(piece);
    };
    std::string cur;
    for (std::size_t i = 0; i < text.size();) {
        char32_t cp;
        std::size_t n = u8_decode(text, i, cp);
        std::string ch = text.substr(i, n);
        i += n;
        if (std::find(sep_chars.begin(), sep_chars.end(), ch) == sep_chars.end()) {
            cur += ch;
            continue;
        }
        put(cur);
        cur.clear();
        // When a space is a separator, a run of spaces counts as one separator. For "a, b" with
        // seps ", ", the comma yields "a" and the space yields an empty piece, then "b" follows:
        // three pieces, limit 3.
        if (ch == " " && space_sep)
            while (i < text.size() && text[i] == ' ') ++i;
    }
    // A text that was empty after trimming yields no pieces and limit 0.
    if (!text.empty()) put(cur);
    limit = static_cast<int>(count);
}

int CSV_Split(std::vector<std::string>& arr, const std::string& line, char sep) {
    arr.clear();
    if (line.empty()) return 0;
    std::size_t i = 0;
    for (;;) {
        std::size_t next;
        // A quoted field takes everything up to the next quote; separators inside it are kept, and
        // there is no escaping of doubled quotes.
        if (i < line.size() && line[i] == '"') {
            std::size_t q = line.find('"', i + 1);
            if (q == std::string::npos) {
                // An unclosed quote takes the rest of the line as the last field.
                arr.push_back(line.substr(i + 1));
                break;
            }
            arr.push_back(line.substr(i + 1, q - i - 1));
            // Whatever follows the closing quote up to the next separator is skipped. For
            // "\"a,b\"x,c" the fields are "a,b" and "c".
            next = line.find(sep, q + 1);
        } else {
            next = line.find(sep, i);
            // A separator at the end of the line gives a last empty field on the next pass.
            arr.push_back(line.substr(i, next == std::string::npos ? std::string::npos : next - i));
        }
        if (next == std::string::npos) break;
        i = next + 1;
    }
    return static_cast<int>(arr.size());
}

std::string Hex_Decode(const std::string& text) {
    // Odd lengths cannot be hex pairs, so the text is returned as it is.
    if (text.size() % 2 != 0) return text;
    std::string bytes;
    auto hex = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        // Only upper-case hex letters are accepted; "4a" leaves the text unchanged, while "4142"
        // gives "AB".
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    for (std::size_t i = 0; i < text.size(); i += 2) {
        int h = hex(text[i]), l = hex(text[i + 1]);
        if (h < 0 || l < 0) return text;
        int v = h * 16 + l;
        // A pair below 0x20 (a control byte) means the text is not taken as hex.
        if (v < 0x20) return text;
        bytes += static_cast<char>(v);
    }
    return Ansi_ToUtf8(bytes);
}

// The text is fixed at build time through TRV_VERSION_TEXT.
std::string App_Version() { return TRV_VERSION_TEXT; }

std::string Num_Comma(std::string& digits, int width) {
    // The caller's text is trimmed in place even when it turns out not to be a number.
    digits = Str_Trim(digits);
    std::string s = digits, sign;
    if (!s.empty() && (s[0] == '-' || s[0] == '+')) {
        if (s[0] == '-') sign = "-";
        s.erase(0, 1);
    }
    std::string out;
    // Only digits with at most one dot count as a number; a sign was removed above and a lone "."
    // is rejected. Anything else is only padded to the width.
    bool numeric = !s.empty() && s.find_first_not_of("0123456789.") == std::string::npos &&
                   std::count(s.begin(), s.end(), '.') <= 1 && s != ".";
    if (numeric) {
        std::size_t dot = s.find('.');
        std::string whole = s.substr(0, dot);
        // Only the first fraction digit decides the rounding. "1999.5" carries through the nines
        // to "2000" and prints "2,000"; "9.7" becomes "10".
        if (dot != std::string::npos && dot + 1 < s.size() && s[dot + 1] >= '5') {
            // Round the fraction away like the classic number format.
            int k = static_cast<int>(whole.size()) - 1;
            while (k >= 0 && whole[k] == '9') whole[k--] = '0';
            if (k < 0) whole.insert(whole.begin(), '1'); else ++whole[k];
        }
        std::size_t nz = whole.find_first_not_of('0');
        // Leading zeros are dropped, and an all-zero part becomes "0".
        whole = nz == std::string::npos ? "0" : whole.substr(nz);
        // More than 12 digits gives "" without padding.
        if (whole.size() > 12) return {};
        for (std::size_t i = 0; i < whole.size(); ++i) {
            // A comma goes before each digit whose remaining count, itself included, is a multiple
            // of three: "1234567" becomes "1,234,567".
            if (i > 0 && (whole.size() - i) % 3 == 0) out += ',';
            out += whole[i];
        }
        // A result of zero gets no sign, so "-0.4" prints "0".
        if (whole == "0") sign.clear();
        out = sign + out;
    } else {
        out = digits;
    }
    // Width is measured in characters, so multi-byte text is padded by its character count.
    std::size_t len = U8_Len(out);
    if (width > 0 && len < static_cast<std::size_t>(width)) out.insert(0, static_cast<std::size_t>(width) - len, ' ');
    return out;
}

std::string Num_ZeroPad(long long number, int width) {
    // Pads the magnitude and puts the sign in front, so the width counts digits only: -5 with
    // width 3 gives "-005".
    std::string s = std::to_string(number < 0 ? -number : number);
    if (static_cast<int>(s.size()) < width) s.insert(0, static_cast<std::size_t>(width) - s.size(), '0');
    return number < 0 ? "-" + s : s;
}

std::string Utf8_ToStr(const std::string& bytes) {
    if (bytes.empty()) return {};
    // Valid UTF-8 is returned unchanged; only invalid input goes through Iconv_Convert.
    if (U8_Valid(bytes)) return bytes;
    return Iconv_Convert(bytes, "UTF-8", "UTF-8");
}

std::string Str_CutNull(const std::string& text) {
    std::string s = text;
    s.erase(std::remove(s.begin(), s.end(), '\0'), s.end());
    return Str_Trim(s);
}

std::string Str_AddLast(const std::string& text, const std::string& tail) {
    if (text.empty()) return text;
    // The suffix check is exact; a tail longer than the text is simply appended.
    if (text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0) return text;
    return text + tail;
}

std::string Path_Ext(const std::string& path, int mode) {
    // The last dot in the whole text is used, and the extension is right-trimmed of spaces.
    std::size_t dot = path.rfind('.');
    if (dot == std::string::npos) return {};
    std::string ext = rtrim(path.substr(dot + 1));
    if (mode == 1) return Str_UCase(ext);
    if (mode == 0) return Str_LCase(ext);
    return ext;
}

std::string FileName_Clean(std::string& name, int mode) {
    // Works on a copy; the cleaned result replaces `name` only at the end.
    std::string s = name;
    erase_chars(s, "\r\n\"");
    s = Str_Trim(s);
    // Special characters are replaced before the length step, so the byte limit is applied to the
    // full-width forms.
    s = name_finish(name_chars_replaced(s), mode);
    name = s;
    return s;
}

std::string FileName_Clean_Last(std::string& text, int mode) {
    // Unlike FileName_Clean, the caller's text keeps this removal of CR, LF and double quotes.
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
        // A component that comes out empty, such as for "/" alone, falls back to the whole trimmed
        // text.
        return r.empty() ? whole : r;
    };
    // "C:\\dir\\file.txt" has no "/", so the first pass keeps it whole and the second keeps
    // "file.txt"; "/a/b/" gives "b".
    std::string s = last_part(last_part(whole, '/'), '\\');
    // "&" is widened here only; FileName_Clean keeps it.
    s = Str_Replace(s, "&", "＆");
    return name_finish(name_chars_replaced(s), mode);
}

std::string URL_Encode(const std::string& text) {
    static const char* hexd = "0123456789ABCDEF";
    const std::string b = Ansi_FromUtf8(text);
    std::string out;
    auto pct = [&](unsigned char c) {
        out += '%';
        out += hexd[c >> 4];
        out += hexd[c & 15];
    };
    for (std::size_t i = 0; i < b.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(b[i]);
        // 0x81 to 0x9F and 0xE0 to 0xEF are CP932 double-byte lead bytes; the lead and its trail
        // byte are both percent-encoded, even when the trail byte is an ASCII letter.
        if ((c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xEF)) {
            pct(c);
            if (i + 1 < b.size()) pct(static_cast<unsigned char>(b[++i]));
        } else if (c == ' ') {
            out += '+';
        } else if ((c >= '@' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '*' ||
                   c == '-' || c == '.' || c == '_') {
            out += static_cast<char>(c);
        } else {
            pct(c);
        }
    }
    return out;
}

std::string URL_Fix(const std::string& address, const std::string& tail) {
    std::string a = address;
    if (Str_LCase(a.substr(0, 4)) != "http") a = "http://" + a;
    return tail.empty() ? a : Str_AddLast(a, tail);
}

std::string Time_Format(const std::tm& t, const std::string& format) {
    // Tokens: runs of one format letter. "m" means minutes right after an hour
    // token or right before a seconds token, as in the classic format.
    struct Tok {
        char c;
        std::size_t pos, run;
    };
    std::vector<Tok> toks;
    for (std::size_t i = 0; i < format.size();) {
        // Format letters are compared in lower case, so "YYYY" and "yyyy" are the same token;
        // every other character forms literal runs copied as written.
        char c = static_cast<char>(std::tolower(static_cast<unsigned char>(format[i])));
        std::size_t run = 1;
        while (i + run < format.size() && std::tolower(static_cast<unsigned char>(format[i + run])) == c) ++run;
        toks.push_back({std::strchr("ymdhns", c) && c ? c : '\0', i, run});
        i += run;
    }
    auto neighbour = [&](std::size_t k, int dir) -> char {
        // Literal tokens are skipped, so in "hh:mm" the nearest format token before "mm" is "hh".
        for (long j = static_cast<long>(k) + dir; j >= 0 && j < static_cast<long>(toks.size()); j += dir)
            if (toks[j].c) return toks[j].c;
        return '\0';
    };
    // A single letter prints unpadded ("5"); two or more pad to two digits ("05").
    auto num = [](int v, std::size_t run) { return run >= 2 ? two(v) : std::to_string(v); };
    std::string out;
    for (std::size_t k = 0; k < toks.size(); ++k) {
        const Tok& tk = toks[k];
        switch (tk.c) {
        // Three or more "y" give the four-digit year, one or two the last two digits, always
        // padded.
        case 'y': out += tk.run >= 3 ? std::to_string(t.tm_year + 1900) : two((t.tm_year + 1900) % 100); break;
        case 'm':
            // In "yyyy/mm/dd hh:mm:ss" the first "mm" sits between "y" and "d" and prints the
            // month; the second follows "hh" and prints minutes.
            if (neighbour(k, -1) == 'h' || neighbour(k, 1) == 's') out += num(t.tm_min, tk.run);
            else out += num(t.tm_mon + 1, tk.run);
            break;
        case 'd': out += num(t.tm_mday, tk.run); break;
        case 'h': out += num(t.tm_hour, tk.run); break;
        case 'n': out += num(t.tm_min, tk.run); break;
        case 's': out += num(t.tm_sec, tk.run); break;
        default: out.append(format, tk.pos, tk.run); break;
        }
    }
    return out;
}

std::string Time_Str(const std::string& format) { return Time_Format(Clock_Now(), format); }

std::string Date_Str(const std::string& format, int days) {
    std::tm t = Clock_Now();
    if (days > 0) {
        // An overflowing day is normalised by mktime: a 31st plus one day becomes the 1st of the
        // next month. tm_isdst = -1 lets mktime work out daylight saving itself.
        t.tm_mday += days;
        t.tm_isdst = -1;
        std::mktime(&t);
    }
    return Time_Format(t, format);
}

std::string StrConv_FromOct(const std::string& text) {
    // Escapes are decoded on CP932 bytes, so the byte values written match that encoding before
    // converting back to UTF-8.
    const std::string b = Ansi_FromUtf8(text);
    std::string out;
    out.reserve(b.size());
    for (std::size_t i = 0; i < b.size(); ++i) {
        if (b[i] != '\\' || i + 1 >= b.size()) {
            out += b[i];
            continue;
        }
        char n = b[i + 1];
        if (n == '\\' || n == '(' || n == ')') {
            out += n;
            ++i;
            continue;
        }
        // Three decimal digits must follow the backslash; with fewer, the backslash is kept as a
        // literal character.
        if (i + 3 < b.size() && std::isdigit(static_cast<unsigned char>(b[i + 1])) &&
            std::isdigit(static_cast<unsigned char>(b[i + 2])) && std::isdigit(static_cast<unsigned char>(b[i + 3]))) {
            // Octal value of the leading octal digits; 8 and 9 end it.
            int v = 0;
            for (int k = 1; k <= 3 && b[i + k] <= '7'; ++k) v = v * 8 + (b[i + k] - '0');
            // Values outside 16 to 255 keep the backslash as written. "\101" gives "A"; "\018"
            // stops at "8" with value 1 and stays literal.
            if (v >= 16 && v <= 255) {
                out += static_cast<char>(v);
                i += 3;
                continue;
            }
        }
        out += b[i];
    }
    return Ansi_ToUtf8(out);
}

std::string Kana_Full(std::string& text) {
    std::string out;
    // Reserves for growth, since each 3-byte half-width letter becomes a 3-byte full-width one
    // while a two-letter pair shrinks from 6 bytes to 3.
    out.reserve(text.size() + text.size() / 2);
    auto match = [&](const auto& table, std::size_t i) -> const std::pair<const char*, const char*>* {
        for (const auto& e : table)
            if (starts_at(text, i, e.first)) return &e;
        return nullptr;
    };
    for (std::size_t i = 0; i < text.size();) {
        // Pairs are tried first so "ｶﾞ" becomes "ガ" rather than "カ" followed by a separate mark.
        const auto* e = match(kKanaPairs, i);
        if (!e) e = match(kKanaSingles, i);
        if (e) {
            out += e->second;
            i += std::strlen(e->first);
        } else {
            // Unmatched text is copied one byte at a time; a multi-byte character passes through
            // whole over several steps.
            out += text[i++];
        }
    }
    text = out;
    return out;
}

std::string Html_Escape(std::string& text) {
    std::string s;
    s.reserve(text.size());
    for (char c : text) {
        // Each input character is escaped once, so the "&" of an inserted entity is never escaped
        // again.
        switch (c) {
        case '&': s += "&amp;"; break;
        case '<': s += "&lt;"; break;
        case '>': s += "&gt;"; break;
        case '"': s += "&quot;"; break;
        default: s += c;
        }
    }
    // Kana widening runs after escaping, and its result is written back into the caller's text.
    text = Kana_Full(s);
    return text;
}

std::string Html_Escape_BR(const std::string& text) {
    // A copy is escaped so the caller's text stays unchanged.
    std::string s = text;
    return Str_Replace(Html_Escape(s), "\r\n", "<BR>");
}

std::string Mail_Link(const std::string& text) {
    // Only the first "<" and the next ">" after it are examined.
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
    // Without a bracketed address the whole text becomes both the link target and the visible
    // text.
    return anchor(text);
}

int Base64_Encode(std::string& out, const std::string& in) {
    return base64_call("base64_encode", "Base64_Encode ", out, in, false);
}
int Base64b_Encode(std::string& out, const std::string& in) {
    return base64_call("base64b_encode", "Base64b_Encode ", out, in, false);
}
int Base64_Decode(std::string& out, const std::string& in) {
    return base64_call("base64_decode", "Base64_Decode ", out, in, true);
}
int Base64b_Decode(std::string& out, const std::string& in) {
    return base64_call("base64b_decode", "Base64b_Decode ", out, in, true);
}

std::string Base64_Encode_STR(const std::string& text) {
    std::string out;
    // Encodes the CP932 bytes of the text; any failure gives "".
    if (Base64_Encode(out, Ansi_FromUtf8(text)) != 0) return {};
    return out;
}

std::string Base64_Decode_str(const std::string& text) {
    std::string out;
    if (Base64_Decode(out, Ansi_FromUtf8(text)) != 0) return {};
    // The decoded bytes are read as CP932 and returned as UTF-8.
    return Ansi_ToUtf8(out);
}

void Clip_Text(const std::string& text, int& done, int seconds) {
    Clipboard_SetText(text);
    // done is set to 1 whatever the clipboard call did.
    done = 1;
    // The notice shows only when a positive duration is given.
    if (seconds > 0) Ui().Notice("clip " + text, "確認", seconds);
}

std::string Clip_Get() { return Clipboard_GetText(); }

void Str_ChgHtml_Reverse(std::string& out, const std::string& html, const std::string& word) {
    out.clear();
    // A blank word would match everywhere, so the output stays empty.
    if (Str_Trim(word).empty()) return;
    const std::string open = "<SPAN STYLE=\"BACKGROUND:Blue\"><FONT color=\"white\">";
    const std::string close = "</FONT></SPAN>";
    out.reserve(html.size());
    std::size_t i = 0;
    while (i < html.size()) {
        // Tags are copied whole up to ">"; an unclosed tag copies the rest of the HTML.
        if (html[i] == '<') {
            std::size_t gt = html.find('>', i);
            std::size_t e = gt == std::string::npos ? html.size() : gt + 1;
            out.append(html, i, e - i);
            i = e;
            continue;
        }
        std::size_t lt = html.find('<', i);
        std::size_t e = lt == std::string::npos ? html.size() : lt;
        // The text between tags is CP932; it is converted to UTF-8 for the search and back again
        // after wrapping.
        std::string run = Ansi_ToUtf8(html.substr(i, e - i));
        // The run is checked ignoring case, but the wrapping replace matches `word` exactly;
        // untouched runs are copied as their original bytes.
        if (Str_Find(run, word, 0, true) != std::string::npos)
            out += Ansi_FromUtf8(Str_Replace(run, word, open + word + close));
        else
            out.append(html, i, e - i);
        i = e;
    }
}

std::string Str_Trim(const std::string& text, const char* blanks) {
    std::size_t a = text.find_first_not_of(blanks);
    // A text made only of blanks becomes empty; otherwise a last non-blank character exists, so
    // the length below is valid.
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

} // namespace trv
