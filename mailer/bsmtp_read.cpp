#include "mailer/bsmtp_read.h"

#include "mailer/bsmtp_send.h"
#include "mailer/bsmtp_settings.h"
#include "mailer/mail_read.h"
#include "mailer/mail_text.h"
#include "shared/files/fileops.h"

namespace trv {
namespace {

std::string Without_Quotes(std::string s) {
    std::erase(s, '"');
    return s;
}

// Splits an address list at the commas that stand outside double quotes, so
// a quoted display name holding a comma stays whole.
std::vector<std::string> Split_Addresses(const std::string& list) {
    std::vector<std::string> out(1);
    bool quoted = false;
    for (char c : list) {
        if (c == '"') quoted = !quoted;
        if (c == ',' && !quoted)
            out.emplace_back();
        else
            out.back() += c;
    }
    return out;
}

std::string Entry_List(const std::string& value) {
    std::string out;
    for (const std::string& element : Split_Addresses(value)) {
        std::string e = Without_Quotes(element);
        if (Mail_Trim(e).empty()) continue;
        if (!out.empty()) out += "\r\n";
        out += Mail_Entry(e);
    }
    return out;
}

} // namespace

std::string Mail_Entry(const std::string& text_in) {
    std::string text = Without_Quotes(text_in);
    auto lt = text.find('<');
    std::string name = Mail_Trim(lt == std::string::npos ? text : text.substr(0, lt));
    std::string address = Mail_Bare_Address(text);
    if (name.empty()) name = address;
    return name + "<" + address + ">";
}

void BSMTP_READ(const std::string& path, MailFields& out) {
    out = MailFields{};
    Bsmtp_Ensure_Loaded();
    const std::string folder = Bsmtp().temp_folder;
    Dir_Make(folder);
    auto entries = ReadMail(path, "subject:from:date:to:cc:bcc:", folder);
    if (!entries) return;
    for (const std::string& entry : *entries) {
        auto colon = entry.find(':');
        std::string key = entry.substr(0, colon);
        std::string value = colon == std::string::npos ? std::string() : entry.substr(colon + 1);
        if (!value.empty() && value[0] == ' ') value.erase(0, 1);
        if (key == "Subject") {
            out.subject = value;
        } else if (key == "From") {
            out.sender = Mail_Entry(value);
        } else if (key == "To") {
            out.to = Entry_List(value);
        } else if (key == "Cc") {
            out.cc = Entry_List(value);
        } else if (key == "Bcc") {
            out.bcc = Entry_List(value);
        } else if (key == "Date") {
            std::string d = Mail_Trim(value);
            auto blank = d.find(' ');
            out.date1 = d.substr(0, blank);
            out.date2 = blank == std::string::npos ? std::string() : d.substr(blank + 1);
        } else if (key == "Body") {
            out.body = value;
        } else if (key == "File") {
            if (File_Exist(value)) out.files.push_back(value);
        }
    }
}

} // namespace trv
