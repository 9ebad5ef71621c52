/*
 * Hands a mail to a desktop mail client by starting programs from argument vectors. Mapi_Deliver
 * prefers a mailto handler that takes the -compose form; otherwise it runs xdg-email and maps its
 * exit code. Client_Deliver starts a given client without waiting, in the -compose or mailto form
 * chosen by its file name. The Send variants build a ClientMail from form texts and end in
 * Mapi_Deliver, while Outlook_Send uses the configured or first installed client. Both delivery
 * paths check that every attached file exists before starting anything, and results are Simple
 * MAPI codes that MAPI_ErrText turns into text.
 */
#include "mailer/mail_client.h"

#include "mailer/bsmtp_send.h"
#include "mailer/bsmtp_settings.h"
#include "mailer/mail_text.h"
#include "shared/files/fileops.h"
#include "shared/platform/desktop.h"
#include "shared/platform/process.h"
#include "shared/runtime/log.h"

#include <cstring>
#include <unistd.h>

namespace trv {
namespace {

// Clients that take "-compose key=value,…" (the same program under other names).
constexpr const char* kComposeClients[] = {"thunderbird", "icedove", "betterbird"};
// Clients searched for when none is configured, in this order.
constexpr const char* kKnownClients[] = {"thunderbird", "icedove", "betterbird", "evolution"};

// Percent-encodes a value, leaving the unreserved marks "-._~" as they are.
std::string Enc(const std::string& text) { return Mail_Percent(text, "-._~"); }

// Drops the CR of each CR LF, and a lone CR stays. The search resumes at p, which now holds the
// LF, so "a\r\r\nb" becomes "a\r\nb".
std::string Lf(std::string text) {
    for (auto p = text.find("\r\n"); p != std::string::npos; p = text.find("\r\n", p)) text.erase(p, 1);
    return text;
}
// Every LF becomes CR LF after Lf, so mixed line ends come out uniform, e.g. "a\nb\r\nc" gives
// "a\r\nb\r\nc".
std::string CrLf(const std::string& text) {
    std::string out;
    for (char c : Lf(text)) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

// The addresses of one recipient type, comma-joined in recipient order, with empty ones skipped.
std::string Joined(const ClientMail& m, int type) {
    std::string out;
    for (const MailRecipient& r : m.recipients) {
        if (r.type != type || r.address.empty()) continue;
        if (!out.empty()) out += ",";
        out += r.address;
    }
    return out;
}

std::string Base_Name(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The first missing file gives kMapiAttachmentNotFound; an empty file list succeeds.
int Files_Present(const ClientMail& m) {
    for (const std::string& f : m.files)
        if (!Mail_File_Exists(f)) return kMapiAttachmentNotFound;
    return kMapiSuccess;
}

std::vector<std::string> Split_Nonempty(const std::string& text, const std::string& sep) {
    std::vector<std::string> out;
    for (const std::string& item : Mail_Split(text, sep))
        if (!item.empty()) out.push_back(item);
    return out;
}

// Unlike Files_Present, a missing path is left out without an error.
void Add_Files(ClientMail& m, const std::vector<std::string>& files) {
    for (const std::string& f : files)
        if (Mail_File_Exists(f)) m.files.push_back(f);
}

// One mail whose to, cc and bcc are each taken whole, as one address item.
ClientMail Mail_To_One(const std::string& to, const std::string& cc, const std::string& bcc,
                       const std::string& subject, const std::string& body, bool dialog) {
    ClientMail m;
    if (!to.empty()) m.recipients.push_back({1, to});
    if (!cc.empty()) m.recipients.push_back({2, cc});
    if (!bcc.empty()) m.recipients.push_back({3, bcc});
    m.subject = subject;
    m.body = body;
    m.dialog = dialog;
    return m;
}

} // namespace

std::vector<std::string> Xdg_Email_Argv(const ClientMail& m) {
    // --utf8: the texts are UTF-8 whatever the locale; every value follows its
    // option word, so a value beginning with "-" is still a value.
    std::vector<std::string> argv = {"xdg-email", "--utf8"};
    // The table is indexed by recipient type, and index 0 is unused. Looping by type first puts
    // all to, then cc, then bcc, each in recipient order.
    const char* option[] = {"", "--to", "--cc", "--bcc"};
    for (int type = 1; type <= 3; ++type)
        for (const MailRecipient& r : m.recipients)
            if (r.type == type && !r.address.empty()) argv.insert(argv.end(), {option[type], r.address});
    if (!m.subject.empty()) argv.insert(argv.end(), {"--subject", m.subject});
    if (!m.body.empty()) argv.insert(argv.end(), {"--body", Lf(m.body)});
    for (const std::string& f : m.files) argv.insert(argv.end(), {"--attach", f});
    return argv;
}

std::vector<std::string> Compose_Argv(const std::string& client, const ClientMail& m) {
    // The client reads unquoted values with URI decoding; encoded, a value
    // holds no comma or quote that could end it or start another field.
    std::vector<std::string> fields;
    const char* key[] = {"", "to", "cc", "bcc"};
    for (int type = 1; type <= 3; ++type)
        if (std::string list = Joined(m, type); !list.empty()) fields.push_back(std::string(key[type]) + "=" + Enc(list));
    if (!m.subject.empty()) fields.push_back("subject=" + Enc(m.subject));
    if (!m.body.empty()) fields.push_back("body=" + Enc(Lf(m.body)));
    std::string urls;
    // Attachments become file URLs joined by commas, and the joined text is encoded as one value.
    for (const std::string& f : m.files) urls += (urls.empty() ? "" : ",") + Desktop_FileUrl(f);
    if (!urls.empty()) fields.push_back("attachment=" + Enc(urls));
    std::string compose;
    // The fields are joined by plain commas into the single argument after -compose.
    for (const std::string& f : fields) compose += (compose.empty() ? "" : ",") + f;
    return {client, "-compose", compose};
}

std::vector<std::string> Mailto_Argv(const std::string& client, const ClientMail& m) {
    std::string to;
    // To addresses form the mailto path, each encoded and joined by literal commas, while cc and
    // bcc get one query entry per address: "mailto:A,B?cc=C&bcc=D&subject=S".
    for (const MailRecipient& r : m.recipients)
        if (r.type == 1 && !r.address.empty()) to += (to.empty() ? "" : ",") + Enc(r.address);
    std::vector<std::string> query;
    const char* key[] = {"", "", "cc", "bcc"};
    for (int type = 2; type <= 3; ++type)
        for (const MailRecipient& r : m.recipients)
            if (r.type == type && !r.address.empty()) query.push_back(std::string(key[type]) + "=" + Enc(r.address));
    if (!m.subject.empty()) query.push_back("subject=" + Enc(m.subject));
    // The body goes with CR LF line ends here, unlike the LF-only body of the other two forms.
    if (!m.body.empty()) query.push_back("body=" + Enc(CrLf(m.body)));
    for (const std::string& f : m.files) query.push_back("attach=" + Enc(Desktop_FileUrl(f)));
    std::string url = "mailto:" + to;
    for (std::size_t i = 0; i < query.size(); ++i) url += (i == 0 ? "?" : "&") + query[i];
    return {client, url};
}

bool Client_Takes_Compose(const std::string& client) {
    // Matching is by substring of the lowercased base name, so "/opt/Thunderbird-esr" gives
    // "thunderbird-esr", which contains "thunderbird".
    const std::string name = Mail_Lower(Base_Name(client));
    for (const char* c : kComposeClients)
        if (name.find(c) != std::string::npos) return true;
    return false;
}

std::string Mail_Client_Program() {
    Bsmtp_Ensure_Loaded();
    const std::string& configured = Bsmtp().outlook_path;
    if (!configured.empty()) {
        // A configured path with a slash must be executable and exist, and a bare name is looked
        // up with Which. If either fails, the search goes on through the known clients.
        if (configured.find('/') != std::string::npos) {
            if (::access(configured.c_str(), X_OK) == 0 && Mail_File_Exists(configured)) return configured;
        } else if (std::string found = Which(configured); !found.empty()) {
            return found;
        }
    }
    for (const char* name : kKnownClients)
        if (std::string found = Which(name); !found.empty()) return found;
    return "";
}

std::string Desktop_Compose_Client() {
    std::string id = Desktop_AppForMime("x-scheme-handler/mailto");
    // Only the first line of the handler's id is kept and lowercased. For a matching id, the known
    // client name itself is looked up, so the result is "" when that program is not on the search
    // path.
    id = Mail_Lower(id.substr(0, id.find_first_of("\r\n")));
    for (const char* c : kComposeClients)
        if (id.find(c) != std::string::npos) return Which(c);
    return "";
}

int Mapi_Deliver(const ClientMail& m) {
    // A missing attachment ends the hand-off before any program starts.
    if (int r = Files_Present(m)) return r;
    if (const std::string client = Desktop_Compose_Client(); !client.empty()) return Client_Deliver(client, m);
    const ProcessResult p = Process_Run(Xdg_Email_Argv(m));
    // A program that cannot be started counts as having no client to hand to.
    if (!p.started) return kMapiLoginFailure;
    switch (p.exit_code) {
    case 0: return kMapiSuccess;
    case 2: return kMapiAttachmentNotFound;  // xdg-email: a file is missing
    case 3: return kMapiLoginFailure;        // xdg-email: no mail client to hand to
    default: return kMapiFailure;
    }
}

int Client_Deliver(const std::string& client, const ClientMail& m) {
    if (int r = Files_Present(m)) return r;
    ProcessOptions opt;
    opt.wait = false;  // a client started for the mail stays open with its window
    opt.reap = true;
    // Compose clients get the -compose form and every other client the mailto form.
    const std::vector<std::string> argv = Client_Takes_Compose(client) ? Compose_Argv(client, m) : Mailto_Argv(client, m);
    // Success here means only that the program was started.
    return Process_Run(argv, opt).started ? kMapiSuccess : kMapiFailure;
}

int Send(const std::string& to, const std::string& subject, const std::string& body, const std::string& attachment,
         bool dialog, const std::string& cc, const std::string& bcc) {
    // Several paths take the multi-file path, where a missing file is dropped. A single missing
    // path instead fails with kMapiAttachmentNotFound in Mapi_Deliver.
    if (attachment.find("\r\n") != std::string::npos)
        return Send_MultiFiles(to, subject, body, Mail_Split(attachment, "\r\n"), dialog, cc, bcc);
    ClientMail m = Mail_To_One(to, cc, bcc, subject, body, dialog);
    if (!attachment.empty()) m.files.push_back(attachment);
    return Mapi_Deliver(m);
}

int Send_MultiFiles(const std::string& to, const std::string& subject, const std::string& body,
                    const std::vector<std::string>& files, bool dialog, const std::string& cc, const std::string& bcc) {
    ClientMail m = Mail_To_One(to, cc, bcc, subject, body, dialog);
    Add_Files(m, files);
    return Mapi_Deliver(m);
}

int Send2(const std::string& to, const std::string& cc, const std::string& bcc, const std::string& subject,
          const std::string& body, const std::string& attachment, bool dialog) {
    std::vector<std::string> files;
    // As in Send, split paths are filtered later by Add_Files, while a single path is checked here
    // so that a missing one returns kMapiAttachmentNotFound.
    if (attachment.find("\r\n") != std::string::npos) {
        files = Mail_Split(attachment, "\r\n");
    } else if (!attachment.empty()) {
        ClientMail one;
        one.files.push_back(attachment);
        if (int r = Files_Present(one)) return r;
        files.push_back(attachment);
    }
    return Send2_MultiFiles(to, cc, bcc, subject, body, files, dialog);
}

int Send2_MultiFiles(const std::string& to, const std::string& cc, const std::string& bcc, const std::string& subject,
                     const std::string& body, const std::vector<std::string>& files, bool dialog) {
    ClientMail m;
    // To is split at "/" when it holds one, else at ",". "a@x/b@y" and "a@x,b@y" both give two
    // recipients, and empty items are dropped.
    for (const std::string& a : Split_Nonempty(to, to.find('/') != std::string::npos ? "/" : ","))
        m.recipients.push_back({1, a});
    for (const std::string& a : Split_Nonempty(cc, ",")) m.recipients.push_back({2, a});
    for (const std::string& a : Split_Nonempty(bcc, ",")) m.recipients.push_back({3, a});
    m.subject = subject;
    m.body = body;
    Add_Files(m, files);
    m.dialog = dialog;
    return Mapi_Deliver(m);
}

// The empty text means a client was found; otherwise it is the login-failure text.
std::string MAPI_Logon() { return Mail_Client_Program().empty() ? MAPI_ErrText(kMapiLoginFailure) : ""; }

int Outlook_Send(const std::string& to, const std::string& subject, const std::string& body,
                 const std::string& attachment, const std::string& /*unused*/, int dialog) {
    ClientMail m;
    if (!to.empty()) m.recipients.push_back({1, to});
    m.subject = subject;
    m.body = body;
    if (!attachment.empty()) m.files.push_back(attachment);
    // Only -1 shows the compose window, and any other value is taken as false.
    m.dialog = dialog == -1;
    // Without a desktop client of its own the desktop's mail path takes the mail.
    const std::string client = MAPI_Logon().empty() ? Mail_Client_Program() : std::string();
    const int r = client.empty() ? Mapi_Deliver(m) : Client_Deliver(client, m);
    if (r != kMapiSuccess) Log_Err(MAPI_ErrText(r));
    return r;
}

std::string MAPI_ErrText(int code) {
    static const char* const texts[] = {
        "Success",                          // 0
        "User abort",                       // 1
        "General MAPI failure",             // 2
        "MAPI login failure",               // 3
        "Disk full",                        // 4
        "Insufficient memory",              // 5
        "Access denied",                    // 6
        "",                                 // 7
        "Too many sessions",                // 8
        "Too many files were specified",    // 9
        "Too many recipients were specified", // 10
        "A specified attachment was not found", // 11
        "Attachment open failure",          // 12
        "Attachment write failure",         // 13
        "Unknown recipient",                // 14
        "Bad recipient type",               // 15
        "No messages",                      // 16
        "Invalid message",                  // 17
        "Text too large",                   // 18
        "Invalid session",                  // 19
        "Type not supported",               // 20
        "A recipient was specified ambiguously", // 21
        "Message in use",                   // 22
        "Network failure",                  // 23
        "Invalid edit fields",              // 24
        "Invalid recipients",               // 25
        "Feature not supported",            // 26
    };
    // A code outside the table, or an empty entry such as 7, takes the text of strerror(code).
    // MAPI_ErrText(11) gives "ERROR: 11 - A specified attachment was not found".
    std::string text = code >= 0 && code < static_cast<int>(std::size(texts)) && *texts[code]
                           ? texts[code]
                           : std::string(std::strerror(code));
    text = text.substr(0, text.find('\0'));
    text = text.substr(0, text.find_first_of("\r\n"));
    return "ERROR: " + std::to_string(code) + " - " + text;
}

} // namespace trv
