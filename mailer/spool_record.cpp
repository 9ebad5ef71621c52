/*
 * Stores one queued mail as lines of the form "<TAG>value</TAG>\r\n" in CP932, and reads such text
 * back. Spool_Escape makes every value safe to store: it escapes a "<" that would read as a record
 * tag, an "&" that would read as an escape, and any character CP932 cannot hold. Spool_Unescape
 * reverses it. Tag_Value finds each value case-insensitively, and list fields are joined with "/".
 * The item-name pair adds and removes a number prefix, and marks names without an extension with a
 * trailing dot.
 */
#include "mailer/spool_record.h"

#include "mailer/mail_text.h"
#include "shared/codepage.h"
#include "shared/jcode/jcode.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <map>

namespace trv {
namespace {

// Only a "<" that begins one of these tags, opening or closing, needs escaping in a value.
const char* const kTags[] = {"ERR_MSG", "SMTP_SERVER", "TO",   "FROM", "SUBJECT",
                             "MESSAGE", "FILE",        "NAMES", "RCPT", "TRY"};

bool Starts_NoCase(const std::string& text, std::size_t at, const std::string& what) {
    // False when the comparison would run past the end of the text.
    if (at + what.size() > text.size()) return false;
    for (std::size_t i = 0; i < what.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(text[at + i])) != std::toupper(static_cast<unsigned char>(what[i])))
            return false;
    return true;
}

// True when the text at `at` ("<...") reads as a tag of the record.
bool Tag_At(const std::string& text, std::size_t at) {
    std::size_t p = at + 1;
    if (p < text.size() && text[p] == '/') ++p;
    for (const char* tag : kTags) {
        std::string t = std::string(tag) + ">";
        if (Starts_NoCase(text, p, t)) return true;
    }
    return false;
}

// Whether CP932 holds the character and gives it back unchanged.
bool Cp932_Holds(const std::string& ch) {
    // The results are cached for at most 4096 distinct characters. Beyond that, new ones are
    // converted again on each call.
    static std::map<std::string, bool> known;
    auto it = known.find(ch);
    if (it != known.end()) return it->second;
    bool ok = true;
    std::string bytes = Iconv_Convert(ch, "UTF-8", "CP932", &ok);
    // A character counts as held only when converting it to CP932 and back gives the same UTF-8.
    ok = ok && Ansi_ToUtf8(bytes) == ch;
    if (known.size() < 4096) known.emplace(ch, ok);
    return ok;
}

std::string Hex_Ref(char32_t cp) {
    char buf[16];
    // U+1F600 gives "&#x1F600;".
    std::snprintf(buf, sizeof buf, "&#x%X;", static_cast<unsigned>(cp));
    return buf;
}

std::string Tag_Value(const std::string& text, const std::string& tag) {
    const std::string open = "<" + tag + ">", close = "</" + tag + ">";
    std::size_t a = std::string::npos;
    for (std::size_t i = text.find('<'); i != std::string::npos; i = text.find('<', i + 1))
        if (Starts_NoCase(text, i, open)) {
            a = i + open.size();
            break;
        }
    if (a == std::string::npos) return {};
    std::size_t b = std::string::npos;
    // The closing tag is searched only after the value starts. Without one, the value runs to the
    // end of the text; without an opening tag, the value is "".
    for (std::size_t i = text.find('<', a); i != std::string::npos; i = text.find('<', i + 1))
        if (Starts_NoCase(text, i, close)) {
            b = i;
            break;
        }
    return text.substr(a, b == std::string::npos ? std::string::npos : b - a);
}

std::string Joined(const std::vector<std::string>& items) {
    std::string out;
    // Joined({"a", "b"}) gives "a/b". Items splits on "/" again and drops empty pieces, so "a//b/"
    // gives "a" and "b".
    for (const std::string& i : items) out += (out.empty() ? "" : "/") + i;
    return out;
}

std::vector<std::string> Items(const std::string& value) {
    std::vector<std::string> out;
    for (const std::string& i : Mail_Split(value, "/"))
        if (!i.empty()) out.push_back(i);
    return out;
}

} // namespace

std::string Spool_Escape(const std::string& text) {
    // Plain CP932 text without "<" or "&" needs nothing.
    bool ok = true;
    std::string probe = Iconv_Convert(text, "UTF-8", "CP932", &ok);
    const bool all_held = ok && Ansi_ToUtf8(probe) == text;
    // Text is returned unchanged only when CP932 holds all of it and it contains no "<" and no
    // "&".
    if (all_held && text.find_first_of("<&") == std::string::npos) return text;
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        char c = text[i];
        // An "&" is escaped only where it begins "&lt;", "&amp;" or "&#x", which is where
        // Spool_Unescape would take it for an escape: "a&lt;b" is stored as "a&amp;lt;b". Any
        // other "&" stays as it is.
        if (c == '&' && (text.compare(i, 4, "&lt;") == 0 || text.compare(i, 5, "&amp;") == 0 ||
                         text.compare(i, 3, "&#x") == 0)) {
            out += "&amp;";
            ++i;
            continue;
        }
        // A "<" is escaped only when it begins a record tag, such as "</TO>", so that Tag_Value
        // cannot end the value early.
        if (c == '<' && Tag_At(text, i)) {
            out += "&lt;";
            ++i;
            continue;
        }
        char32_t cp = 0;
        std::size_t n = U8_Decode(text, i, cp);
        std::string ch = text.substr(i, n);
        // ASCII is always kept. When the whole text round-trips through CP932, each character is
        // kept without a further check.
        if (static_cast<unsigned char>(c) < 0x80 || all_held || Cp932_Holds(ch))
            out += ch;
        else
            out += Hex_Ref(n == 1 ? 0xFFFD : cp);
        i += n;
    }
    return out;
}

std::string Spool_Unescape(const std::string& text) {
    if (text.find('&') == std::string::npos) return text;
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '&') {
            if (text.compare(i, 4, "&lt;") == 0) {
                out += '<';
                i += 3;
                continue;
            }
            if (text.compare(i, 5, "&amp;") == 0) {
                out += '&';
                i += 4;
                continue;
            }
            if (text.compare(i, 3, "&#x") == 0) {
                auto semi = text.find(';', i + 3);
                std::string hex = semi == std::string::npos ? "" : text.substr(i + 3, semi - i - 3);
                // One to six hex digits naming a Unicode scalar value are decoded; anything else
                // leaves the "&" as a literal character.
                if (!hex.empty() && hex.size() <= 6 && std::all_of(hex.begin(), hex.end(), ::isxdigit)) {
                    unsigned long cp = std::strtoul(hex.c_str(), nullptr, 16);
                    if (cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF)) {
                        U8_Append(out, static_cast<char32_t>(cp));
                        i = semi;
                        continue;
                    }
                }
            }
        }
        out += text[i];
    }
    return out;
}

std::string Spool_Record_Bytes(const SpoolRecord& r) {
    std::vector<std::pair<const char*, std::string>> values = {
        {"ERR_MSG", r.error}, {"SMTP_SERVER", r.server}, {"TO", r.to},           {"FROM", r.from},
        {"SUBJECT", r.subject}, {"MESSAGE", r.message},  {"FILE", Joined(r.files)}};
    // NAMES and RCPT are written only when they are not empty. A record without them parses back
    // to empty lists.
    if (!r.names.empty()) values.emplace_back("NAMES", Joined(r.names));
    if (!r.rcpt.empty()) values.emplace_back("RCPT", Joined(r.rcpt));
    values.emplace_back("TRY", std::to_string(r.tries));
    std::string text;
    for (const auto& [tag, value] : values)
        text += std::string("<") + tag + ">" + Spool_Escape(value) + "</" + tag + ">\r\n";
    // After escaping, every character can be encoded in CP932.
    return Cp932_Enc(text);
}

SpoolRecord Spool_Record_Parse(const std::string& bytes) {
    const std::string text = Cp932_Dec(bytes);
    auto value = [&](const char* tag) { return Spool_Unescape(Tag_Value(text, tag)); };
    SpoolRecord r;
    r.error = value("ERR_MSG");
    r.server = value("SMTP_SERVER");
    r.to = value("TO");
    r.from = value("FROM");
    r.subject = value("SUBJECT");
    r.message = value("MESSAGE");
    r.files = Items(value("FILE"));
    r.names = Items(value("NAMES"));
    r.rcpt = Items(value("RCPT"));
    // A missing or non-numeric TRY value gives 0.
    r.tries = std::atoi(value("TRY").c_str());
    return r;
}

std::string Spool_Item_Name(const std::string& number, const std::string& own_name) {
    auto dot = own_name.rfind('.');
    // A name without an extension, or with only a leading dot, gets a trailing ".": number "7"
    // with "notes" gives "7-notes.", and with "a.txt" it gives "7-a.txt".
    if (dot == std::string::npos || dot == 0) return number + "-" + own_name + ".";
    return number + "-" + own_name;
}

std::string Spool_Item_Own_Name(const std::string& item) {
    auto dash = item.find('-');
    std::string own = dash == std::string::npos ? item : item.substr(dash + 1);
    // "README." was "README"; "a.b." keeps its dot as the name had it.
    if (own.size() > 1 && own.back() == '.' && own.find('.', 1) == own.size() - 1) own.pop_back();
    return own;
}

} // namespace trv
