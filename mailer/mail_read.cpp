#include "mailer/mail_read.h"

#include "mailer/gmime_once.h"
#include "mailer/mail_address.h"
#include "mailer/mail_text.h"

#include "shared/base/codepage.h"
#include "shared/jcode/jcode.h"
#include "shared/platform/fd_io.h"

#include <gmime/gmime.h>

#include <algorithm>
#include <cctype>
#include <set>

namespace trv {
namespace {

std::string Capitalised(const std::string& name) {
    std::string out = Mail_Lower(name);
    bool up = true;
    for (char& c : out) {
        if (up) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        up = c == '-';
    }
    return out;
}

std::string Valid_Utf8(const std::string& bytes) {
    gchar* v = g_utf8_make_valid(bytes.data(), static_cast<gssize>(bytes.size()));
    std::string s(v);
    g_free(v);
    return s;
}

// A header's value as it stands in the mail, unfolded; nothing when absent.
std::optional<std::string> Raw_Header(GMimeObject* obj, const char* name) {
    GMimeHeaderList* list = g_mime_object_get_header_list(obj);
    GMimeHeader* h = list ? g_mime_header_list_get_header(list, name) : nullptr;
    if (!h) return std::nullopt;
    const char* raw = g_mime_header_get_raw_value(h);
    std::string out;
    for (const char* p = raw ? raw : ""; *p; ++p)
        if (*p != '\r' && *p != '\n') out += *p;
    return out;
}

// Raw 8-bit header text as UTF-8: as it stands when it is UTF-8, else taken
// as Shift_JIS (what Japanese mailers write raw).
std::string Raw_Text(const std::string& raw) { return U8_Valid(raw) ? raw : Charset_Dec_Or_Utf8(raw, "cp932"); }

// Header text as UTF-8: encoded words decoded, raw 8-bit text as Raw_Text reads it.
std::string Header_Text(const std::string& raw) {
    return Mail_Trim(Mime_Words_Dec(Raw_Text(raw)));
}

// The value of a parameter (`name=` or `name="..."`) of a raw header value,
// for the names GMime would decode with its own encoded-word decoder.
std::string Raw_Param(const std::string& raw, const std::string& name) {
    std::string low = Mail_Lower(raw);
    for (std::size_t p = low.find(name + "="); p != std::string::npos; p = low.find(name + "=", p + 1)) {
        if (p > 0 && low[p - 1] != ';' && low[p - 1] != ' ' && low[p - 1] != '\t') continue;
        std::size_t v = p + name.size() + 1;
        if (v < raw.size() && raw[v] == '"') {
            std::size_t end = 0;
            return Mail_Unquoted(raw, v, end);
        }
        auto e = raw.find(';', v);
        return Mail_Trim(raw.substr(v, e == std::string::npos ? std::string::npos : e - v));
    }
    return {};
}

// An attachment's name: the disposition's "filename", else the type's
// "name"; encoded words in either decoded here, each word on its own.
std::string Part_Name(GMimeObject* obj) {
    for (auto [header, param] : {std::pair{"Content-Disposition", "filename"}, std::pair{"Content-Type", "name"}}) {
        auto raw = Raw_Header(obj, header);
        if (!raw) continue;
        std::string v = Raw_Param(*raw, param);
        if (v.find("=?") != std::string::npos) return Header_Text(v);
    }
    const char* fn = g_mime_object_get_content_disposition_parameter(obj, "filename");
    if (!fn) fn = g_mime_object_get_content_type_parameter(obj, "name");
    return fn ? fn : "";
}

std::string Decoded_Content(GMimePart* part) {
    GMimeDataWrapper* w = g_mime_part_get_content(part);
    if (!w) return {};
    GMimeStream* mem = g_mime_stream_mem_new();
    g_mime_data_wrapper_write_to_stream(w, mem);
    GByteArray* arr = g_mime_stream_mem_get_byte_array(GMIME_STREAM_MEM(mem));
    std::string out(reinterpret_cast<const char*>(arr->data), arr->len);
    g_object_unref(mem);
    return out;
}

std::string Address_Text(const std::string& raw) {
    std::string out;
    const std::string text = Raw_Text(raw);
    for (const MailAddress& a : Mail_Address_List(text)) {
        if (!out.empty()) out += ", ";
        out += Mail_Address_Text(a);
    }
    return out;
}

struct Walk {
    GMimeObject* body = nullptr;
    std::vector<GMimeObject*> attachments; // leaf parts and attached mails
};

// A mail attached to a mail, as the bytes of its own file.
std::string Message_Bytes(GMimeMessagePart* part) {
    GMimeMessage* inner = g_mime_message_part_get_message(part);
    if (!inner) return {};
    GMimeStream* mem = g_mime_stream_mem_new();
    g_mime_object_write_to_stream(GMIME_OBJECT(inner), nullptr, mem);
    GByteArray* arr = g_mime_stream_mem_get_byte_array(GMIME_STREAM_MEM(mem));
    std::string out(reinterpret_cast<const char*>(arr->data), arr->len);
    g_object_unref(mem);
    return out;
}

void Collect(GMimeObject*, GMimeObject* obj, gpointer user) {
    auto* w = static_cast<Walk*>(user);
    if (GMIME_IS_MESSAGE_PART(obj)) {
        // A forwarded mail is kept whole as an attachment of its own.
        w->attachments.push_back(obj);
        return;
    }
    if (!GMIME_IS_PART(obj)) return;
    GMimePart* part = GMIME_PART(obj);
    GMimeContentType* ct = g_mime_object_get_content_type(obj);
    const bool attachment = g_mime_part_is_attachment(part) || g_mime_part_get_filename(part) != nullptr;
    // "Content-Type: text" without a subtype is text/plain (GMime would make it
    // application/octet-stream).
    auto raw_type = Raw_Header(obj, "Content-Type");
    const bool bare_text = raw_type && Mail_Lower(Mail_Trim(raw_type->substr(0, raw_type->find(';')))) == "text";
    const bool plain = bare_text || (ct && g_mime_content_type_is_type(ct, "text", "plain"));
    if (!attachment && !w->body && plain) {
        w->body = obj;
        return;
    }
    if (attachment) w->attachments.push_back(obj);
}

std::string Unique_Name(const std::string& name, std::set<std::string>& used) {
    std::string candidate = name;
    for (int n = 2; used.count(candidate); ++n) candidate = Mail_Numbered_Name(name, n);
    used.insert(candidate);
    return candidate;
}

} // namespace

std::string Mail_Safe_FileName(const std::string& raw) {
    std::string name = Valid_Utf8(raw);
    // Only the last element of any path the name carries, in either separator.
    auto sep = name.find_last_of("/\\");
    if (sep != std::string::npos) name = name.substr(sep + 1);
    std::string clean;
    for (unsigned char c : name)
        if (c >= 0x20 && c != 0x7f && c != ':' && c != '*' && c != '?' && c != '"' && c != '<' && c != '>' &&
            c != '|')
            clean += static_cast<char>(c);
    // No hidden files, no "." or "..".
    std::size_t lead = 0;
    while (lead < clean.size() && (clean[lead] == '.' || clean[lead] == ' ')) ++lead;
    clean.erase(0, lead);
    while (!clean.empty() && clean.back() == ' ') clean.pop_back();
    // A file name holds at most 255 bytes; cut on a character boundary, keeping the extension.
    if (clean.size() > 200) {
        auto dot = clean.rfind('.');
        std::string ext = dot != std::string::npos && clean.size() - dot <= 16 ? clean.substr(dot) : "";
        std::size_t cut = 200 - ext.size();
        while (cut > 0 && (static_cast<unsigned char>(clean[cut]) & 0xC0) == 0x80) --cut;
        clean = clean.substr(0, cut) + ext;
    }
    return clean.empty() ? "attachment" : clean;
}

std::optional<std::vector<std::string>> ReadMail_Bytes(const std::string& bytes, const std::string& headers,
                                                      const std::string& folder) {
    Gmime_Once();
    // A first line that continues no header (it starts with a blank) would
    // stop GMime's parser at once; it belongs to no field and is skipped.
    std::size_t skip = 0;
    while (skip < bytes.size() && (bytes[skip] == ' ' || bytes[skip] == '\t')) {
        auto nl = bytes.find('\n', skip);
        skip = nl == std::string::npos ? bytes.size() : nl + 1;
    }
    if (skip >= bytes.size()) return std::nullopt;
    GMimeStream* stream = g_mime_stream_mem_new_with_buffer(bytes.data() + skip, bytes.size() - skip);
    GMimeParser* parser = g_mime_parser_new_with_stream(stream);
    GMimeMessage* msg = g_mime_parser_construct_message(parser, nullptr);
    g_object_unref(parser);
    g_object_unref(stream);
    if (!msg) return std::nullopt;
    GMimeObject* obj = GMIME_OBJECT(msg);

    std::vector<std::string> out;
    std::size_t start = 0;
    while (start < headers.size()) {
        auto colon = headers.find(':', start);
        std::string name = headers.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
        start = colon == std::string::npos ? headers.size() : colon + 1;
        if (name.empty()) continue;
        auto raw = Raw_Header(obj, name.c_str());
        if (!raw) continue;
        const std::string low = Mail_Lower(name);
        std::string value = low == "from" || low == "to" || low == "cc" || low == "bcc" || low == "reply-to"
                                ? Address_Text(*raw)
                                : Header_Text(*raw);
        out.push_back(Capitalised(name) + ": " + Valid_Utf8(value));
    }

    Walk walk;
    g_mime_message_foreach(msg, Collect, &walk);
    std::string body;
    if (walk.body)
    {
        const char* cs = g_mime_object_get_content_type_parameter(walk.body, "charset");
        body = Charset_Dec_Or_Utf8(Decoded_Content(GMIME_PART(walk.body)), cs ? cs : "");
    }
    out.push_back("Body: " + body);

    std::string dir = folder;
    if (!dir.empty() && dir.back() != '/') dir += '/';
    std::set<std::string> used;
    for (GMimeObject* obj : walk.attachments) {
        std::string name, bytes;
        name = Part_Name(obj);
        if (GMIME_IS_MESSAGE_PART(obj)) {
            if (name.empty()) name = "message.eml";
            bytes = Message_Bytes(GMIME_MESSAGE_PART(obj));
        } else {
            bytes = Decoded_Content(GMIME_PART(obj));
        }
        std::string path = dir + Unique_Name(Mail_Safe_FileName(name), used);
        // An attachment that cannot be written gets no "File" entry.
        // Received mail is the user's own: readable by the owner only.
        if (File_Replace_Atomic(path, bytes, 0600, false) != 0) continue;
        out.push_back("File: " + path);
    }
    g_object_unref(msg);
    return out;
}

std::optional<std::vector<std::string>> ReadMail(const std::string& path, const std::string& headers,
                                                const std::string& folder) {
    std::string bytes;
    if (Path_Read_All(path, bytes) != 0) return std::nullopt;
    return ReadMail_Bytes(bytes, headers, folder);
}

} // namespace trv
