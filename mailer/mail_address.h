#pragma once
// Address lists (RFC 5322) read through GMime's address parser: a display
// name holding a comma stays one address, groups ("Undisclosed recipients:;")
// give their members, encoded words in names are decoded.
#include <string>
#include <vector>

namespace trv {

struct MailAddress {
    std::string name;    // display name, UTF-8; empty when none
    std::string address; // as written, an internationalised domain in Unicode
    std::string ascii;   // the address with its domain in ASCII (IDNA), for SMTP
    bool angle = false;  // written in angle brackets ("<a@b>" or "Name <a@b>")
};

// Every mailbox of the list, in order; nothing for an empty list.
[[nodiscard]] std::vector<MailAddress> Mail_Address_List(const std::string& text);

// One address as a header shows it, without encoding: "Name <a@b>" (the name
// quoted when it holds specials such as ","), "<a@b>" for an angle address
// without a name, else "a@b".
[[nodiscard]] std::string Mail_Address_Text(const MailAddress& a);

} // namespace trv
