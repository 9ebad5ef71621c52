/*
 * Builds a complete mail text from a MailDraft. Mail_Compose writes the Date, From, To, Cc,
 * Subject, Message-ID and MIME-Version headers, then a plain text part. With attachments, that
 * part and one base64 part per file are wrapped in multipart/mixed. Header texts go through
 * Mail_Header_Encode, which folds plain ASCII and otherwise writes encoded words: ISO-2022-JP when
 * the text survives a round trip through kCp50221, else UTF-8. Mail_Address_Encode encodes only
 * the display name before '<'. The lines written here end in CR LF.
 */
#include "mailer/mail_compose.h"

#include "mailer/mail_text.h"
#include "shared/jcode/jcode.h"
#include "shared/platform/fd_io.h"

#include <glib.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <random>
#include <unistd.h>

namespace trv {
namespace {

// RFC 5322: a header line holds at most 998 characters.
constexpr std::size_t kHeaderLineMax = 998;

bool Is_Plain_Ascii(const std::string& s) {
    // Only printable ASCII counts, so a tab fails the test; an empty text passes.
    return std::all_of(s.begin(), s.end(), [](unsigned char c) { return c >= 0x20 && c < 0x7f; });
}

// True when the text has a form in standard ISO-2022-JP (ASCII and JIS X 0208).
bool Standard_Jis(const std::string& text) {
    gsize written = 0;
    // Only whether the conversion succeeds matters: a character with no ISO-2022-JP form makes
    // g_convert return null.
    gchar* conv = g_convert(text.data(), static_cast<gssize>(text.size()), "ISO-2022-JP", "UTF-8", nullptr,
                            &written, nullptr);
    g_free(conv);
    return conv != nullptr;
}

std::string B64(std::string_view bytes) {
    gchar* p = g_base64_encode(reinterpret_cast<const guchar*>(bytes.data()), bytes.size());
    std::string s(p);
    g_free(p);
    return s;
}

// Code points of a UTF-8 text, each as its own byte string.
std::vector<std::string> Code_Points(const std::string& text) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < text.size();) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        // The lead byte gives the length, e.g. 0xC3 >> 5 == 6 gives 2 bytes. A stray continuation
        // or invalid byte is taken alone, and a sequence cut off at the end is shortened to what
        // remains.
        std::size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
        n = std::min(n, text.size() - i);
        out.push_back(text.substr(i, n));
        i += n;
    }
    return out;
}

// Line breaks and other controls inside a header value would start a new
// header (or end the header block), so they become blanks.
std::string Header_Clean(std::string s) {
    // Tabs become blanks too.
    for (char& c : s)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = ' ';
    return s;
}

// A CR LF stays, and a lone CR or lone LF becomes CR LF: "a\rb\nc" gives "a\r\nb\r\nc".
std::string Crlf_Normal(const std::string& text) {
    std::string out;
    out.reserve(text.size() + text.size() / 32);
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\r') {
            out += "\r\n";
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else if (c == '\n') {
            out += "\r\n";
        } else {
            out += c;
        }
    }
    return out;
}

// Lines of 76 Base64 characters, each ending CR LF; an empty input gives "".
std::string B64_Lines(std::string_view bytes) {
    std::string b = B64(bytes), out;
    out.reserve(b.size() + b.size() / 76 * 2 + 2);
    for (std::size_t i = 0; i < b.size(); i += 76) {
        out.append(b, i, 76);
        out += "\r\n";
    }
    return out;
}

std::string Rfc2231_Value(const std::string& name) {
    // An RFC 2231 extended value: charset UTF-8, an empty language, then the percent-encoded name.
    return "UTF-8''" + Mail_Percent(name, "!#$&+-.^_`|~");
}

std::string Content_Type_Of(const std::string& name) {
    static const struct {
        const char* ext;
        const char* type;
    } table[] = {{"pdf", "application/pdf"}, {"tif", "image/tiff"},  {"tiff", "image/tiff"},
                 {"png", "image/png"},       {"jpg", "image/jpeg"},  {"jpeg", "image/jpeg"},
                 {"gif", "image/gif"},       {"bmp", "image/bmp"},   {"txt", "text/plain"},
                 {"csv", "text/csv"},        {"htm", "text/html"},   {"html", "text/html"}};
    // The extension after the last dot, lowercased, picks the type, so "Scan.PDF" gives
    // application/pdf. No dot or an unknown extension gives application/octet-stream.
    auto dot = name.rfind('.');
    if (dot == std::string::npos) return "application/octet-stream";
    const std::string ext = Mail_Lower(name.substr(dot + 1));
    for (const auto& t : table)
        if (ext == t.ext) return t.type;
    return "application/octet-stream";
}

std::string Date_Now() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    static const char* days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // tm_gmtoff is in seconds east of UTC. 32400 s gives 540 minutes, printed "+0900", and -18000
    // s gives "-0500".
    long off = tm.tm_gmtoff / 60;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%s, %02d %s %04d %02d:%02d:%02d %c%02ld%02ld", days[tm.tm_wday], tm.tm_mday,
                  months[tm.tm_mon], tm.tm_year + 1900, tm.tm_hour, tm.tm_min, tm.tm_sec, off < 0 ? '-' : '+',
                  std::labs(off) / 60, std::labs(off) % 60);
    return buf;
}

std::string Random_Token() {
    // Seeded once per process; each call gives 16 hex digits.
    static std::mt19937_64 rng{std::random_device{}()};
    char buf[40];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(rng()));
    return buf;
}

std::string Domain_Of(const std::string& address) {
    auto lt = address.find('<');
    std::string a = lt == std::string::npos ? address : address.substr(lt + 1);
    auto gt = a.find('>');
    if (gt != std::string::npos) a.resize(gt);
    auto at = a.rfind('@');
    std::string d = at == std::string::npos ? "localhost" : a.substr(at + 1);
    return Is_Plain_Ascii(d) && !d.empty() ? d : "localhost";
}

// Plain ASCII folded at blanks so that lines stay near 76 characters; ""
// when a word is too long for any line (the caller encodes it instead).
std::string Ascii_Folded(const std::string& text) {
    std::string out;
    std::size_t line_start = 0, last_space = std::string::npos;
    for (char c : text) {
        // A blank is remembered only after the line's first character. When the line passes 76
        // characters, CR LF goes in before that blank, so the blank starts the continuation line
        // as folding whitespace.
        if (c == ' ' && out.size() > line_start) last_space = out.size();
        out += c;
        if (out.size() - line_start > 76 && last_space != std::string::npos && last_space > line_start) {
            out.insert(last_space, "\r\n");
            line_start = last_space + 2;
            last_space = std::string::npos;
        }
    }
    // Any line longer than 998 characters, such as one unbroken word, makes the result "" so the
    // caller encodes instead.
    for (std::size_t start = 0; start < out.size();) {
        auto end = out.find("\r\n", start);
        if (end == std::string::npos) end = out.size();
        if (end - start > kHeaderLineMax) return {};
        start = end + 2;
    }
    return out;
}

} // namespace

std::string Mail_Header_Encode(const std::string& raw) {
    std::string text = Header_Clean(raw);
    // Plain text goes as it is, folded; a literal "=?...?=" would be read as
    // an encoded word, so such a text is encoded itself.
    const bool literal_word = text.find("=?") != std::string::npos;
    if (Is_Plain_Ascii(text) && !literal_word) {
        std::string folded = Ascii_Folded(text);
        // An empty text returns "" from this branch, since Ascii_Folded("") is "" as well.
        if (!folded.empty() || text.empty()) return folded;
    }
    // ISO-2022-JP is what Japanese mail readers expect. Half-width katakana
    // and the vendor rows (①, ㈱, 髙) are outside its standard form and many
    // readers cannot decode them, so such a text, and any other that does not
    // come back unchanged, goes as UTF-8 instead of losing characters.
    const bool jis = !Is_Plain_Ascii(text) && Standard_Jis(text) &&
                     CodePage_Dec(CodePage_Enc(text, kCp50221), kCp50221) == text;
    std::vector<std::string> cps = Code_Points(text);
    std::string out, chunk;
    auto flush = [&] {
        if (chunk.empty()) return;
        // Encoded words are folded onto lines of their own, each starting with a blank.
        if (!out.empty()) out += "\r\n ";
        out += jis ? Mime_Jis_Enc(chunk) : "=?UTF-8?B?" + B64(chunk) + "?=";
        chunk.clear();
    };
    // Encoded words stay below 76 characters: 15 characters of JIS or 45
    // bytes of UTF-8 per word.
    std::size_t count = 0;
    for (const std::string& cp : cps) {
        // A UTF-8 word of 45 bytes gives 60 Base64 characters, plus the 12 of "=?UTF-8?B?" and
        // "?=", for 72 in all. A code point is never split across words.
        if (jis ? count >= 15 : chunk.size() + cp.size() > 45) {
            flush();
            count = 0;
        }
        chunk += cp;
        ++count;
    }
    flush();
    return out;
}

std::string Mail_Address_Encode(const std::string& raw) {
    std::string address = Header_Clean(raw);
    auto lt = address.find('<');
    // Without '<', or when all of it is plain ASCII, the cleaned text goes as it is.
    if (lt == std::string::npos || Is_Plain_Ascii(address)) return address;
    std::string name = address.substr(0, lt);
    while (!name.empty() && name.back() == ' ') name.pop_back();
    while (!name.empty() && name.front() == ' ') name.erase(0, 1);
    // Surrounding quotes are dropped, because the name goes out as encoded words, not as a quoted
    // string.
    if (name.size() >= 2 && name.front() == '"' && name.back() == '"') name = name.substr(1, name.size() - 2);
    std::string rest = address.substr(lt);
    // An empty name leaves just "<a@b>" and what follows it.
    return name.empty() ? rest : Mail_Header_Encode(name) + " " + rest;
}

int Mail_Compose(const MailDraft& d, std::string& out, std::string& error) {
    out.clear();
    auto join = [](const std::vector<std::string>& list) {
        std::string s;
        for (const std::string& a : list) {
            // Addresses are separated by a comma and folded onto their own lines.
            if (!s.empty()) s += ",\r\n ";
            s += Mail_Address_Encode(a);
        }
        return s;
    };
    out += "Date: " + Date_Now() + "\r\n";
    out += "From: " + Mail_Address_Encode(d.from) + "\r\n";
    if (!d.to.empty()) out += "To: " + join(d.to) + "\r\n";
    if (!d.cc.empty()) out += "Cc: " + join(d.cc) + "\r\n";
    out += "Subject: " + Mail_Header_Encode(d.subject) + "\r\n";
    // The id combines a random token, the process id and the domain of From.
    out += "Message-ID: <" + Random_Token() + "." + std::to_string(::getpid()) + "@" + Domain_Of(d.from) + ">\r\n";
    out += "MIME-Version: 1.0\r\n";

    std::string body = Crlf_Normal(d.body);
    std::string text_part;
    bool long_line = false;
    // Any body line over 900 characters forces base64, as does any character outside printable
    // ASCII, tab, CR and LF. Starting at end + 2 past the last line ends the loop.
    for (std::size_t start = 0, end; start < body.size(); start = end + 2) {
        end = body.find("\r\n", start);
        if (end == std::string::npos) end = body.size();
        if (end - start > 900) long_line = true;
    }
    const bool ascii = std::all_of(body.begin(), body.end(), [](unsigned char c) {
        return c == '\r' || c == '\n' || c == '\t' || (c >= 0x20 && c < 0x7f);
    });
    if (ascii && !long_line)
        text_part = "Content-Type: text/plain; charset=us-ascii\r\nContent-Transfer-Encoding: 7bit\r\n\r\n" + body;
    else
        text_part = "Content-Type: text/plain; charset=UTF-8\r\nContent-Transfer-Encoding: base64\r\n\r\n" +
                    B64_Lines(body);

    if (d.attachments.empty()) {
        out += text_part;
        // Without attachments the mail is the text part alone, with no multipart wrapper.
        return 0;
    }
    // Two tokens give 32 random hex digits after the prefix.
    const std::string boundary = "=_trv_" + Random_Token() + Random_Token();
    out += "Content-Type: multipart/mixed; boundary=\"" + boundary + "\"\r\n\r\n";
    out += "This is a multi-part message in MIME format.\r\n";
    // The line break before a delimiter belongs to the delimiter: the body's
    // own last line break stays the body's.
    out += "--" + boundary + "\r\n" + text_part + "\r\n";
    for (const std::string& path : d.attachments) {
        std::string bytes;
        // A file that cannot be read discards the whole text built so far, names the path in error
        // and returns the read's code.
        if (int e = Path_Read_All(path, bytes)) {
            error = path;
            out.clear();
            return e;
        }
        // The part is named after the base name, the text after the last '/'.
        std::string name = path.substr(path.rfind('/') == std::string::npos ? 0 : path.rfind('/') + 1);
        name = Header_Clean(name);
        out += "--" + boundary + "\r\n";
        std::string type = Content_Type_Of(name);
        if (Is_Plain_Ascii(name)) {
            out += "Content-Type: " + type + "; name=" + Mail_Quoted(name) + "\r\n";
            out += "Content-Disposition: attachment; filename=" + Mail_Quoted(name) + "\r\n";
        } else {
            // A non-ASCII name goes both as encoded words in name= and as an RFC 2231 filename*,
            // so readers of either form find it.
            out += "Content-Type: " + type + ";\r\n name=\"" + Mail_Header_Encode(name) + "\"\r\n";
            out += "Content-Disposition: attachment;\r\n filename*=" + Rfc2231_Value(name) + "\r\n";
        }
        out += "Content-Transfer-Encoding: base64\r\n\r\n";
        out += B64_Lines(bytes);
    }
    // The closing delimiter ends the multipart body.
    out += "--" + boundary + "--\r\n";
    return 0;
}

} // namespace trv
