#pragma once
// The mail file reader of the SMTP module: one stored mail into the fields
// the mail sender works with. Attachments land in the spool's TEMP folder.
#include <string>
#include <vector>

namespace trv {

struct MailFields {
    std::string subject;
    std::string sender;   // name "<" address ">" (several joined by CR LF)
    std::string to;       // entries of the sender's form joined by CR LF
    std::string cc;
    std::string bcc;
    std::string date1;    // date text before its first blank
    std::string date2;    // the rest
    std::string body;
    std::vector<std::string> files; // full paths of the written attachments
};

// Reads the mail file; every field empty when it holds no mail. Needs the
// settings loaded (loads them when not).
void BSMTP_READ(const std::string& path, MailFields& out);

// "Name <a@b>" or "a@b" in the reader's entry form: name "<" address ">",
// the address standing in for a missing name.
[[nodiscard]] std::string Mail_Entry(const std::string& address);

} // namespace trv
