/*
 * Small string helpers that the mail units share: splitting, trimming, ASCII case folding,
 * percent-encoding, RFC 5322 quoting and unquoting, numbered file names, bare addresses, and a
 * check for a regular file.
 */
#include "mailer/mail_text.h"

#include <sys/stat.h>

#include <cctype>
#include <cstring>

namespace trv {

std::vector<std::string> Mail_Split(const std::string& text, const std::string& sep) {
    std::vector<std::string> out;
    std::size_t start = 0;
    for (;;) {
        // An empty separator finds nothing, so the whole text comes back as one piece; a trailing
        // separator leaves a final empty piece ("a\tb\t" gives "a", "b", "").
        auto p = sep.empty() ? std::string::npos : text.find(sep, start);
        out.push_back(text.substr(start, p == std::string::npos ? std::string::npos : p - start));
        if (p == std::string::npos) break;
        start = p + sep.size();
    }
    return out;
}

std::string Mail_Trim(const std::string& text) {
    std::size_t a = text.find_first_not_of(" \t");
    if (a == std::string::npos) return {};
    // find_last_not_of cannot give npos here, because `a` proved that at least one character is
    // not a blank.
    return text.substr(a, text.find_last_not_of(" \t") - a + 1);
}

std::string Mail_Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string Mail_Percent(const std::string& text, const char* keep) {
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        // A NUL byte is never kept: strchr would match the terminator of `keep`, so the byte is
        // escaped as %00 instead.
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                           (c != 0 && std::strchr(keep, c));
        if (plain) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

std::string Mail_Quoted(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

std::string Mail_Unquoted(const std::string& text, std::size_t start, std::size_t& end) {
    std::string out;
    std::size_t i = start + 1;
    for (; i < text.size() && text[i] != '"'; ++i) {
        // A backslash as the last character is copied as it is, because there is nothing after it
        // to take.
        if (text[i] == '\\' && i + 1 < text.size()) ++i;
        out += text[i];
    }
    end = i < text.size() ? i + 1 : i;
    return out;
}

std::string Mail_Numbered_Name(const std::string& name, int k) {
    const auto dot = name.rfind('.');
    // The dot must sit after the first character, so ".profile" has no extension and becomes
    // ".profile(2)".
    const bool ext = dot != std::string::npos && dot != 0;
    return (ext ? name.substr(0, dot) : name) + "(" + std::to_string(k) + ")" + (ext ? name.substr(dot) : "");
}

std::string Mail_Bare_Address(const std::string& text) {
    auto lt = text.find('<');
    if (lt == std::string::npos) return Mail_Trim(text);
    auto gt = text.find('>', lt);
    // With "<" but no ">", the address runs to the end of the text: "Bob <a@b" gives "a@b".
    return Mail_Trim(text.substr(lt + 1, gt == std::string::npos ? std::string::npos : gt - lt - 1));
}

bool Mail_File_Exists(const std::string& path) {
    struct stat st {};
    // stat follows symbolic links, so a link to a regular file counts; a directory or a missing
    // path gives false.
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

} // namespace trv
