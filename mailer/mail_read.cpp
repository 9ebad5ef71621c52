#include "mailer/mail_read.h"

#include "mailer/mail_text.h"

#include "shared/jcode/jcode.h"
#include "shared/platform/fd_io.h"

#include <gmime/gmime.h>

#include <algorithm>
#include <cctype>
#include <set>

namespace trv {
namespace {

void Gmime_Once() {
    static const bool done = [] {
        g_mime_init();
        return true;
    }();
    (void)done;
}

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

// Text of a part in its charset, as UTF-8.
std::string To_Utf8(const std::string& bytes, const char* charset) {
    std::string cs = Mail_Lower(charset ? charset : "");
    if (cs == "iso-2022-jp" || cs == "iso-2022-jp-1" || cs == "iso-2022-jp-2" || cs == "csiso2022jp")
        return Valid_Utf8(CodePage_Dec(bytes, kCp50221));
    if (cs == "shift_jis" || cs == "shift-jis" || cs == "x-sjis" || cs == "cp932" || cs == "windows-31j" ||
        cs == "ms_kanji")
        return Valid_Utf8(CodePage_Dec(bytes, kCp932));
    if (cs.empty() || cs == "utf-8" || cs == "utf8" || cs == "us-ascii") return Valid_Utf8(bytes);
    gsize written = 0;
    gchar* conv = g_convert(bytes.data(), static_cast<gssize>(bytes.size()), "UTF-8", charset, nullptr, &written,
                            nullptr);
    if (!conv) return Valid_Utf8(bytes);
    std::string s(conv, written);
    g_free(conv);
    return Valid_Utf8(s);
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

std::string Address_List(InternetAddressList* list) {
    if (!list || internet_address_list_length(list) == 0) return {};
    char* s = internet_address_list_to_string(list, nullptr, FALSE);
    std::string out = s ? s : "";
    g_free(s);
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
    if (!attachment && !w->body && ct && g_mime_content_type_is_type(ct, "text", "plain")) {
        w->body = obj;
        return;
    }
    if (attachment) w->attachments.push_back(obj);
}

std::string Unique_Name(const std::string& name, std::set<std::string>& used) {
    std::string candidate = name;
    auto dot = name.rfind('.');
    std::string stem = dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
    std::string ext = dot == std::string::npos || dot == 0 ? std::string() : name.substr(dot);
    for (int n = 2; used.count(candidate); ++n) candidate = stem + "(" + std::to_string(n) + ")" + ext;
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
    if (bytes.empty()) return std::nullopt;
    GMimeStream* stream = g_mime_stream_mem_new_with_buffer(bytes.data(), bytes.size());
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
        std::string key = Capitalised(name), low = Mail_Lower(name), value;
        bool present = g_mime_object_get_header(obj, name.c_str()) != nullptr;
        if (!present) continue;
        if (low == "subject") {
            const char* s = g_mime_message_get_subject(msg);
            value = s ? s : "";
        } else if (low == "from") {
            value = Address_List(g_mime_message_get_from(msg));
        } else if (low == "to") {
            value = Address_List(g_mime_message_get_to(msg));
        } else if (low == "cc") {
            value = Address_List(g_mime_message_get_cc(msg));
        } else if (low == "bcc") {
            value = Address_List(g_mime_message_get_bcc(msg));
        } else {
            char* d = g_mime_utils_header_decode_text(nullptr, g_mime_object_get_header(obj, name.c_str()));
            value = d ? d : "";
            g_free(d);
            while (!value.empty() && std::isspace(static_cast<unsigned char>(value.front()))) value.erase(0, 1);
        }
        for (char& c : value)
            if (c == '\r' || c == '\n') c = ' ';
        out.push_back(key + ": " + Valid_Utf8(value));
    }

    Walk walk;
    g_mime_message_foreach(msg, Collect, &walk);
    std::string body;
    if (walk.body)
        body = To_Utf8(Decoded_Content(GMIME_PART(walk.body)),
                       g_mime_object_get_content_type_parameter(walk.body, "charset"));
    out.push_back("Body: " + body);

    std::string dir = folder;
    if (!dir.empty() && dir.back() != '/') dir += '/';
    std::set<std::string> used;
    for (GMimeObject* obj : walk.attachments) {
        std::string name, bytes;
        if (GMIME_IS_MESSAGE_PART(obj)) {
            const char* fn = g_mime_object_get_content_disposition_parameter(obj, "filename");
            name = fn ? fn : "message.eml";
            bytes = Message_Bytes(GMIME_MESSAGE_PART(obj));
        } else {
            const char* fn = g_mime_part_get_filename(GMIME_PART(obj));
            name = fn ? fn : "";
            bytes = Decoded_Content(GMIME_PART(obj));
        }
        std::string path = dir + Unique_Name(Mail_Safe_FileName(name), used);
        // An attachment that cannot be written gets no "File" entry.
        if (File_Replace_Atomic(path, bytes, 0644, false) != 0) continue;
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
