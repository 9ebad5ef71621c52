#pragma once
// Submission and POP access over libcurl, in the argument forms the mail
// sender's SMTP module passes:
//   server      "host" TAB "port" (465 speaks TLS from the start; any other
//               port upgrades with STARTTLS whenever the server offers it)
//   recipients  to1 TAB to2 [TAB "cc" TAB cc1 ...] [TAB "bcc" TAB bcc1 ...];
//               each item an address list of its own ("Name, Y" <a@b> stays
//               one address); an internationalised domain goes out in IDNA
//   sender      plain sender text, or "<address>" TAB login ":" password
//               for SMTP authentication
//   attachments full paths separated by TAB
// Server certificates are always verified; a CA bundle may be named by the
// installation setting MAIL_CA_FILE (else HTTP_CA_FILE, else the system's).
// A login (SMTP AUTH, POP) needs TLS unless the installation setting
// MAIL_PLAIN_AUTH is 1, so no password crosses the network in clear text.
#include <optional>
#include <string>
#include <vector>

namespace trv {

// What became of one submission. The mail goes to every recipient the server
// accepts; one it refuses does not stop the others.
struct MailDelivery {
    std::string error;                // "" when every recipient took the mail; else the
                                      // error text with the server's own answers
    std::vector<std::string> retry;   // envelope addresses worth another try (4xx
                                      // answers, no connection, a transfer cut short)
    std::vector<std::string> refused; // envelope addresses refused for good (5xx)
    bool delivered_some = false;      // the server took the mail for some recipients
};

// Submits one mail. `only`, when not empty, limits the envelope to these
// addresses (a retry of the recipients refused before); the headers still
// name every recipient. The password never appears in the error text.
[[nodiscard]] MailDelivery SendMail_Delivery(const std::string& server, const std::string& recipients,
                                             const std::string& sender, const std::string& subject,
                                             const std::string& body, const std::string& attachments,
                                             const std::vector<std::string>& only = {});

// "" when the server accepted the mail for every recipient, else the error text.
[[nodiscard]] std::string SendMail(const std::string& server, const std::string& recipients,
                                   const std::string& sender, const std::string& subject, const std::string& body,
                                   const std::string& attachments);

// Logs in to the POP server ("host" or "host:port") and runs one command
// without a listing (the login probe "STAT"). The server's answer lines on
// success; nothing when the login or the command failed. `fifth` is unused.
[[nodiscard]] std::optional<std::vector<std::string>> RcvMail(const std::string& host, const std::string& user,
                                                             const std::string& password,
                                                             const std::string& command, const std::string* fifth);

// Seconds a connection may take to open, and without progress, before a
// transfer gives up.
inline constexpr long kMailConnectTimeout = 30;
inline constexpr long kMailStallTimeout = 60;

} // namespace trv
