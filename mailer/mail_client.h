#pragma once
// The hand-off of a mail to the user's mail client, without speaking a mail
// protocol: the desktop's mail path (xdg-email, standing for Simple MAPI),
// the configured desktop client's own compose command (the "OUTLOOK" path),
// and the form operations the rest of the program calls. Every program is
// started from an argument vector, never through a shell, so no address,
// subject or file name can become part of a command.
#include <string>
#include <vector>

namespace trv {

// Result codes, as Simple MAPI numbers them.
inline constexpr int kMapiSuccess = 0;
inline constexpr int kMapiUserAbort = 1;
inline constexpr int kMapiFailure = 2;
inline constexpr int kMapiLoginFailure = 3;           // no mail client to hand to
inline constexpr int kMapiAttachmentNotFound = 11;

// Recipient types: 1 to, 2 cc, 3 bcc.
struct MailRecipient {
    int type = 1;
    std::string address;
};

struct ClientMail {
    std::vector<MailRecipient> recipients;
    std::string subject, body;          // body lines may end CR LF or LF
    std::vector<std::string> files;     // full paths
    bool dialog = true;
};

// The argument vector of `xdg-email` for a mail.
[[nodiscard]] std::vector<std::string> Xdg_Email_Argv(const ClientMail& m);
// `<client> -compose "to=…,cc=…,bcc=…,subject=…,body=…,attachment=…"` for
// clients that take that form; every value percent-encoded (so no comma or
// quote inside a value can end it), attachments as file:// URLs.
[[nodiscard]] std::vector<std::string> Compose_Argv(const std::string& client, const ClientMail& m);
// `<client> mailto:…?cc=…&subject=…&body=…&attach=file://…` for the others.
[[nodiscard]] std::vector<std::string> Mailto_Argv(const std::string& client, const ClientMail& m);
// True when the client takes the -compose form (its file name says so).
[[nodiscard]] bool Client_Takes_Compose(const std::string& client);

// The desktop mail client of the "OUTLOOK" path: the client program of the
// SMTP settings when it names an executable, else the first installed known
// client. "" when there is none.
[[nodiscard]] std::string Mail_Client_Program();

// The desktop's mail client (the mailto handler) when it takes the
// -compose form and is installed; "" otherwise.
[[nodiscard]] std::string Desktop_Compose_Client();

// The desktop's mail path: a desktop client that takes the -compose form
// gets the mail directly (xdg-email would pass it file names and texts with
// commas or quotes unencoded, and it would lose them); any other goes
// through xdg-email, waited for. A result code.
int Mapi_Deliver(const ClientMail& m);
// Starts the client with its compose command (not waited for). A result code.
int Client_Deliver(const std::string& client, const ClientMail& m);

// The mail-client form's sends. `attachment` may hold several paths joined
// by CR LF. The to, cc and bcc texts are one recipient each for Send and
// lists for Send2 (to at "/" when it holds one, else at ","; cc, bcc at ",").
// A result code (0 handed over).
int Send(const std::string& to, const std::string& subject, const std::string& body, const std::string& attachment,
         bool dialog, const std::string& cc, const std::string& bcc);
int Send_MultiFiles(const std::string& to, const std::string& subject, const std::string& body,
                    const std::vector<std::string>& files, bool dialog, const std::string& cc, const std::string& bcc);
int Send2(const std::string& to, const std::string& cc, const std::string& bcc, const std::string& subject,
          const std::string& body, const std::string& attachment, bool dialog);
int Send2_MultiFiles(const std::string& to, const std::string& cc, const std::string& bcc, const std::string& subject,
                     const std::string& body, const std::vector<std::string>& files, bool dialog);

// The "OUTLOOK" path: one recipient, one file, through the desktop client.
// `unused` is not read; dialog -1 shows the compose window. A failure is
// written to the error log. A result code.
int Outlook_Send(const std::string& to, const std::string& subject, const std::string& body,
                 const std::string& attachment, const std::string& unused, int dialog);
// Finds the desktop client for the "OUTLOOK" path: "" when there is one,
// else the error text.
std::string MAPI_Logon();
// "ERROR: <code> - <text>", cut at the first line break.
[[nodiscard]] std::string MAPI_ErrText(int code);

} // namespace trv
