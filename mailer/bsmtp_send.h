#pragma once
// SMTP submission through the settings: the plain send, the spooling send
// (a mail is in the spool before it goes out and leaves it only once the
// server accepted it), the POP-before-SMTP login check and the support-call
// mails.
#include "mailer/bsmtp_spool.h"
#include "mailer/mail_login.h"

#include <functional>
#include <string>

namespace trv {

// Sends with the settings' server and port. to: "/"- or ","-separated; cc,
// bcc: ","-separated; attachments: full paths separated by CR LF; pop_check 1
// runs POP_Auth_Chk first (its failure does not stop the send). An empty
// sender becomes the agent address (written back). `error` gets the transfer
// error text. Result: "" when sent (or nothing to send), else the error text,
// " ", the SMTP host, "-", the port.
std::string BSMTP_SEND(const std::string& to, const std::string& subject, const std::string& body,
                       const std::string& attachments, int pop_check, std::string& sender, const std::string& cc,
                       const std::string& bcc, std::string& error);

// As BSMTP_SEND, and a mail the server does not accept for every recipient
// stays in the spool for the retry pass (only the recipients still to serve;
// set aside at once when the server refused them for good). `fate`, when
// given, tells which (kSetAside too when the mail could not be spooled).
std::string BSMTP_SEND_LOG(const std::string& to, const std::string& subject, const std::string& body,
                           const std::string& attachments, int pop_check, std::string& sender,
                           const std::string& cc, const std::string& bcc, std::string& error,
                           SpoolFate* fate = nullptr);

// A short mail to the support-call address: "" when sent (or nothing due),
// else the text to show. The subject "*** 起床メール ***" is the wake-up mail,
// sent once per run at or after the wake-up time.
std::string Call_Mail(const std::string& first_line, const std::string& subject);

// Where mail goes when the settings choose the Outlook path: set by the
// mail-client module; unset, such a send fails with a message instead of
// pretending success. Arguments: to, cc, bcc, subject, body, attachments
// (CR LF-separated); returns "" when handed over.
using OutlookSend = std::function<std::string(const std::string&, const std::string&, const std::string&,
                                              const std::string&, const std::string&, const std::string&)>;
void Bsmtp_Outlook_Set(OutlookSend send);

} // namespace trv
