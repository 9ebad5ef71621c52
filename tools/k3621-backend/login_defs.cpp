/*
 * Reads the UID_MIN, UID_MAX and UMASK settings out of login.defs text line by line, keeping the
 * struct's defaults for any key that is missing or malformed. A later valid line for a key
 * overrides an earlier one. LoginDefs_Load falls back to all defaults when the file cannot be
 * read, and Ordinary_User checks a uid against the parsed range, always excluding 0.
 */
#include "tools/k3621-backend/login_defs.h"

#include "shared/platform/fd_io.h"

#include <cerrno>
#include <cstdlib>

namespace trv {

namespace {

// A number as login.defs writes it: decimal, or octal with a leading 0.
bool number(std::string_view word, int base, unsigned long& out) {
    // An empty word, or one longer than 20 bytes, is refused before strtoul runs.
    if (word.empty() || word.size() > 20) return false;
    std::string w(word);
    char* end = nullptr;
    errno = 0;
    unsigned long v = std::strtoul(w.c_str(), &end, base);
    // The whole word must be digits of `base`, with no overflow and no leading '-', which strtoul
    // would otherwise wrap. For example, "0x10" in base 8 stops at 'x' and is refused.
    if (errno != 0 || end == w.c_str() || *end != '\0' || w[0] == '-') return false;
    out = v;
    return true;
}

} // namespace

LoginDefs LoginDefs_Parse(std::string_view text) {
    LoginDefs d;
    std::size_t pos = 0;
    while (pos < text.size()) {
        // A last line without '\n' ends at the text's end, and pos then passes size, which ends
        // the loop.
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        auto skip = [&](std::size_t from) {
            while (from < line.size() && (line[from] == ' ' || line[from] == '\t' || line[from] == '\r')) ++from;
            return from;
        };
        std::size_t a = skip(0);
        if (a >= line.size() || line[a] == '#') continue;
        std::size_t b = line.find_first_of(" \t", a);
        // A key with nothing after it on the line is skipped.
        if (b == std::string_view::npos) continue;
        std::string_view key = line.substr(a, b - a);
        std::size_t c = skip(b);
        // The value stops at a blank, '\r' or '#', so "UMASK 022 # users" yields "022", which base
        // 8 reads as 18 decimal.
        std::size_t e = line.find_first_of(" \t\r#", c);
        std::string_view value = line.substr(c, e == std::string_view::npos ? std::string_view::npos : e - c);
        unsigned long v = 0;
        // The radix comes from the key, not from the text: "UMASK 22" is also read as octal, and
        // "UID_MIN 0100" as decimal 100.
        if (key == "UID_MIN" && number(value, 10, v) && v <= 0xFFFFFFFEul) d.uid_min = static_cast<uid_t>(v);
        else if (key == "UID_MAX" && number(value, 10, v) && v <= 0xFFFFFFFEul) d.uid_max = static_cast<uid_t>(v);
        else if (key == "UMASK" && number(value, 8, v) && v <= 0777) d.umask = static_cast<mode_t>(v);
    }
    return d;
}

LoginDefs LoginDefs_Load(const std::string& path) {
    std::string text;
    if (Path_Read_All(path, text) != 0) return LoginDefs{};
    return LoginDefs_Parse(text);
}

bool Ordinary_User(uid_t uid, const LoginDefs& defs) {
    return uid != 0 && uid >= defs.uid_min && uid <= defs.uid_max;
}

} // namespace trv
