/*
 * Turns one stored mail file into MailFields. ReadMail is asked for the subject, from, date, to,
 * cc and bcc headers, writes attachments into the spool's TEMP folder, and returns "Key: value"
 * entries. Each entry is split at its first colon and routed by key. Address lists are reshaped
 * into name "<" address ">" entries joined by CR LF. Mail_Entry gives one address text the same
 * form. The settings are loaded first because the TEMP folder comes from them.
 */
#include "mailer/bsmtp_read.h"

#include "mailer/bsmtp_send.h"
#include "mailer/bsmtp_settings.h"
#include "mailer/mail_address.h"
#include "mailer/mail_read.h"
#include "mailer/mail_text.h"
#include "shared/files/fileops.h"
#include "shared/platform/files.h"

namespace trv {
namespace {

// The entries of an address list. An address without a name takes itself as
// its name, except in From where one written in angle brackets ("<a@b>")
// leaves the name empty.
std::string Entry_List(const std::string& value, bool sender) {
    std::string out;
    for (const MailAddress& a : Mail_Address_List(value)) {
        if (!out.empty()) out += "\r\n";
        // For "<a@b>" in From, the name stays empty and the entry is "<a@b>". In To the same text
        // becomes "a@b<a@b>".
        const std::string name = !a.name.empty() || (sender && a.angle) ? a.name : a.address;
        out += name + "<" + a.address + ">";
    }
    return out;
}

} // namespace

std::string Mail_Entry(const std::string& text) {
    auto list = Mail_Address_List(text);
    // When the parser finds no address, the bare address text serves as both name and address.
    if (list.empty()) {
        const std::string bare = Mail_Bare_Address(text);
        return bare + "<" + bare + ">";
    }
    const MailAddress& a = list.front();
    return (a.name.empty() ? a.address : a.name) + "<" + a.address + ">";
}

void BSMTP_READ(const std::string& path, MailFields& out) {
    // The reset comes first so that every field is empty when the file yields no entries.
    out = MailFields{};
    Bsmtp_Ensure_Loaded();
    const std::string folder = Bsmtp().temp_folder;
    (void)Folder_Make(folder, 0700);
    auto entries = ReadMail(path, "subject:from:date:to:cc:bcc:", folder);
    if (!entries) return;
    for (const std::string& entry : *entries) {
        auto colon = entry.find(':');
        std::string key = entry.substr(0, colon);
        // An entry without a colon keeps its whole text as the key and gets an empty value.
        std::string value = colon == std::string::npos ? std::string() : entry.substr(colon + 1);
        // Only one leading blank is dropped.
        if (!value.empty() && value[0] == ' ') value.erase(0, 1);
        if (key == "Subject") {
            out.subject = value;
        } else if (key == "From") {
            out.sender = Entry_List(value, true);
        } else if (key == "To") {
            out.to = Entry_List(value, false);
        } else if (key == "Cc") {
            out.cc = Entry_List(value, false);
        } else if (key == "Bcc") {
            out.bcc = Entry_List(value, false);
        } else if (key == "Date") {
            std::string d = Mail_Trim(value);
            // For "A B C", date1 is "A" and date2 is "B C". Text with no blank leaves date2 empty.
            auto blank = d.find(' ');
            out.date1 = d.substr(0, blank);
            out.date2 = blank == std::string::npos ? std::string() : d.substr(blank + 1);
        } else if (key == "Body") {
            out.body = value;
        } else if (key == "File") {
            // An attachment entry whose file does not exist is dropped.
            if (File_Exist(value)) out.files.push_back(value);
        }
    }
}

} // namespace trv
