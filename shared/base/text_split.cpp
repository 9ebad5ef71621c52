/*
 * Splits text into pieces. Str_Split2 cuts at each exact occurrence of a whole separator string.
 * Str_Split cuts at any of up to ten separator characters and trims each piece; given limit 0 or
 * an empty array, it hands the work to Str_Split2. CSV_Split reads fields in which a leading
 * double quote protects the text up to the next quote. Str_Split2 behaves differently when the
 * library runs as the mailer variant.
 */
#include "shared/base/text_split.h"

#include "shared/base/codepage.h"
#include "shared/base/text_search.h"
#include "shared/base/variant.h"

#include <algorithm>

namespace trv {

int Str_Split2(std::vector<std::string>& arr, const std::string& text, const std::string& sep) {
    const bool mailer = Lib_Variant() == LibVariant::Mailer;
    if (text.empty()) {
        if (!mailer) arr.assign(1, std::string());
        return 0;
    }
    // The presence test ignores case, but the cutting below is exact. The mailer skips the test,
    // and its loop yields the same single piece when the separator is absent.
    if (sep.empty() || (!mailer && Str_Find(text, sep, 0, true) == std::string::npos)) {
        arr.assign(1, text);
        return 1;
    }
    arr.clear();
    std::size_t pos = 0;
    for (;;) {
        std::size_t hit = text.find(sep, pos);
        if (hit == std::string::npos) break;
        arr.push_back(text.substr(pos, hit - pos));
        pos = hit + sep.size();
    }
    // The piece after the last separator is always added, so "a,b," gives "a", "b", "" with a
    // count of 3.
    arr.push_back(text.substr(pos));
    return static_cast<int>(arr.size());
}

std::vector<std::string> Str_Split2(const std::string& text, const std::string& sep) {
    // The array starts with one empty element, so the mailer's untouched array still yields one
    // empty piece for an empty text.
    std::vector<std::string> arr(1);
    (void)Str_Split2(arr, text, sep);
    return arr;
}

void Str_Split(std::vector<std::string>& arr, int& limit, const std::string& text_in, const std::string& seps_in) {
    if (limit == 0 || arr.empty()) {
        limit = Str_Split2(arr, text_in, seps_in);
        return;
    }
    // CR LF becomes "\n" in both the text and the separators, so it counts as one separator
    // character.
    std::string text = Str_Replace(text_in, "\r\n", "\n");
    std::string seps = Str_Replace(seps_in, "\r\n", "\n");
    std::vector<std::string> sep_chars;
    for (std::size_t i = 0; i < seps.size() && sep_chars.size() < 10;) {
        char32_t cp;
        std::size_t n = U8_Decode(seps, i, cp);
        sep_chars.push_back(seps.substr(i, n));
        i += n;
    }
    const bool space_sep = std::find(sep_chars.begin(), sep_chars.end(), " ") != sep_chars.end();
    text = Str_Trim(text);
    // Existing elements are emptied, but the array is never shrunk; elements past the returned
    // count stay empty.
    for (auto& e : arr) e.clear();
    std::size_t count = 0;
    auto put = [&](const std::string& piece) {
        if (count >= arr.size()) arr.resize(count + 1);
        arr[count++] = Str_Trim(piece);
    };
    std::string cur;
    for (std::size_t i = 0; i < text.size();) {
        char32_t cp;
        std::size_t n = U8_Decode(text, i, cp);
        std::string ch = text.substr(i, n);
        i += n;
        if (std::find(sep_chars.begin(), sep_chars.end(), ch) == sep_chars.end()) {
            cur += ch;
            continue;
        }
        put(cur);
        cur.clear();
        // A run of spaces collapses only after a space separator, so "a   b" with " " gives "a"
        // and "b".
        if (ch == " " && space_sep)
            while (i < text.size() && text[i] == ' ') ++i;
    }
    // A text that is empty after trimming gives no pieces and a limit of 0.
    if (!text.empty()) put(cur);
    limit = static_cast<int>(count);
}

int CSV_Split(std::vector<std::string>& arr, const std::string& line, char sep) {
    arr.clear();
    // An empty line has no fields, while "," gives two empty fields.
    if (line.empty()) return 0;
    std::size_t i = 0;
    for (;;) {
        std::size_t next;
        // For a quoted field, the text between the quotes is taken; anything after the closing
        // quote up to the separator is dropped. Without a closing quote, the rest of the line is
        // the last field. For example, "\"a,b\",c" gives "a,b" and "c".
        if (i < line.size() && line[i] == '"') {
            std::size_t q = line.find('"', i + 1);
            if (q == std::string::npos) {
                arr.push_back(line.substr(i + 1));
                break;
            }
            arr.push_back(line.substr(i + 1, q - i - 1));
            next = line.find(sep, q + 1);
        } else {
            next = line.find(sep, i);
            arr.push_back(line.substr(i, next == std::string::npos ? std::string::npos : next - i));
        }
        if (next == std::string::npos) break;
        i = next + 1;
    }
    return static_cast<int>(arr.size());
}

} // namespace trv
