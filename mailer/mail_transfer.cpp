/*
 * Submits one mail over SMTP, or runs one POP command, through the libcurl handles that
 * Curl_Library provides. SendMail_Delivery parses its tab-separated arguments in a fixed order:
 * server, recipients (into the header lists and the envelope), then sender and login. It then lets
 * Mail_Compose build the message and hands everything to Transfer. During the transfer, Debug_Cb
 * records each command and the server's final answers into a Dialogue. Delivery_Of then sorts
 * every envelope address into accepted, refused for good, or worth a retry. Common_Options holds
 * the certificate, timeout and proxy settings that both protocols use.
 */
#include "mailer/mail_transfer.h"

#include "mailer/curl_library.h"
#include "mailer/mail_address.h"
#include "mailer/mail_compose.h"
#include "mailer/mail_text.h"
#include "shared/base/install_settings.h"


#include <algorithm>
#include <cctype>
#include <cstring>

namespace trv {
namespace {

// An address goes into an SMTP command line: control characters or angle
// brackets in it could end the command and start another.
bool Address_Ok(const std::string& a) {
    // Anything at or below 0x20 counts as a control character here, so a blank inside an address
    // is refused as well.
    return !a.empty() && std::none_of(a.begin(), a.end(), [](unsigned char c) {
        return c < 0x21 || c == 0x7f || c == '<' || c == '>';
    });
}

bool Host_Ok(const std::string& h) {
    // The colon and square brackets let an IPv6 literal such as "[::1]" pass, as well as the
    // "host:port" form that RcvMail receives.
    return !h.empty() && std::all_of(h.begin(), h.end(), [](unsigned char c) {
        return std::isalnum(c) || c == '.' || c == '-' || c == '_' || c == ':' || c == '[' || c == ']';
    });
}

// A password goes over the wire only inside TLS, unless the installation
// allows plain logins (MAIL_PLAIN_AUTH=1) for an old server that has no TLS.
long Tls_Use(bool sends_password) {
    // CURLUSESSL_TRY upgrades with STARTTLS when the server offers it and otherwise goes on in
    // clear text; CURLUSESSL_ALL makes the transfer fail when TLS cannot be had.
    if (!sends_password || Install_Setting("MAIL_PLAIN_AUTH", "0") == "1") return CURLUSESSL_TRY;
    return CURLUSESSL_ALL;
}

std::string Ca_File() {
    std::string ca = Install_Setting("MAIL_CA_FILE", "");
    return ca.empty() ? Install_Setting("HTTP_CA_FILE", "") : ca;
}

// `data` must outlive the transfer; `at` counts the bytes already handed to libcurl.
struct Upload {
    const std::string* data;
    std::size_t at = 0;
};

size_t Read_Cb(char* buf, size_t size, size_t n, void* user) {
    auto* u = static_cast<Upload*>(user);
    std::size_t left = u->data->size() - u->at;
    // Once `at` reaches the end, 0 is returned, which tells libcurl that the upload is complete.
    std::size_t k = std::min(left, size * n);
    std::memcpy(buf, u->data->data() + u->at, k);
    u->at += k;
    return k;
}

size_t Header_Cb(char* buf, size_t size, size_t n, void* user) {
    auto* lines = static_cast<std::vector<std::string>*>(user);
    // Each header line arrives with its CR LF, which is stripped before the line is kept.
    std::string line(buf, size * n);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    lines->push_back(line);
    return size * n;
}

// Body data is dropped, but the full count must be returned: a smaller count makes libcurl abort
// the transfer.
size_t Discard_Cb(char*, size_t size, size_t n, void*) { return size * n; }

// The loaded library; every call below comes after Curl_New has given a handle.
const CurlLibrary& Curl() { return *Curl_Library(); }

void Common_Options(CURL* c, char* errbuf) {
    // NOSIGNAL keeps the timeouts from relying on signals. An empty PROXY turns off any proxy
    // taken from the environment. The low-speed pair aborts a transfer that moves less than 1 byte
    // a second for kMailStallTimeout seconds.
    Curl().easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    Curl().easy_setopt(c, CURLOPT_ERRORBUFFER, errbuf);
    Curl().easy_setopt(c, CURLOPT_CONNECTTIMEOUT, kMailConnectTimeout);
    Curl().easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    Curl().easy_setopt(c, CURLOPT_LOW_SPEED_TIME, kMailStallTimeout);
    Curl().easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    Curl().easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    Curl().easy_setopt(c, CURLOPT_PROXY, "");
    std::string ca = Ca_File();
    if (!ca.empty()) Curl().easy_setopt(c, CURLOPT_CAINFO, ca.c_str());
}

std::string Error_Text(CURLcode rc, const char* errbuf, const std::string& last_reply,
                       const std::string& password) {
    std::string text = Curl().easy_strerror(rc);
    // libcurl's detail text is added only when it says more than the generic text for the code.
    if (errbuf[0] && text != errbuf) text += ": " + std::string(errbuf);
    // The server's own words say why it refused.
    if (!last_reply.empty() && last_reply[0] >= '4' && last_reply[0] <= '5') text += " (" + last_reply + ")";
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    // Every match of the password in the combined text becomes "***", so the password stays out of
    // the error text that callers see and store.
    if (!password.empty()) {
        for (auto p = text.find(password); p != std::string::npos; p = text.find(password, p))
            text.replace(p, password.size(), "***");
    }
    return text;
}

CURL* Curl_New() {
    const CurlLibrary* lib = Curl_Library();
    // Null when the library is not loaded, and also when easy_init fails; callers must check for
    // it.
    return lib ? lib->easy_init() : nullptr;
}

} // namespace

namespace {

struct Endpoint {
    std::string host, port;
};

// "host" TAB "port"; an error text when either is not usable.
std::string Parse_Server(const std::string& server, Endpoint& e) {
    auto tab = server.find('\t');
    e.host = Mail_Trim(server.substr(0, tab));
    // Without a TAB the port is 25. "smtp.x\t587" gives host "smtp.x" and port "587".
    e.port = tab == std::string::npos ? "25" : Mail_Trim(server.substr(tab + 1));
    if (!Host_Ok(e.host)) return "SMTP server not valid";
    // The port must be one to five decimal digits.
    if (e.port.empty() || e.port.size() > 5 || !std::all_of(e.port.begin(), e.port.end(), ::isdigit))
        return "SMTP port not valid";
    return {};
}

// The recipients argument into the header lists and the envelope: the words
// "cc" and "bcc" switch the list the next items go to.
std::string Parse_Recipients(const std::string& recipients, MailDraft& draft, std::vector<std::string>& envelope) {
    // 0 is To, 1 is Cc, 2 is Bcc. Bcc addresses only reach the envelope and never a header list.
    int list = 0;
    for (const std::string& item : Mail_Split(recipients, "\t")) {
        std::string a = Mail_Trim(item);
        if (a.empty()) continue;
        if (a == "cc" || a == "bcc") {
            list = a == "cc" ? 1 : 2;
            continue;
        }
        auto parsed = Mail_Address_List(a);
        // A single bad address in an item rejects the whole call, and no partial envelope is used.
        if (parsed.empty()) return "recipient address not valid: " + a;
        for (MailAddress& m : parsed) {
            if (!Address_Ok(m.ascii)) return "recipient address not valid: " + a;
            envelope.push_back(m.ascii);
            m.address = m.ascii; // the header carries the domain as the envelope does
            if (list == 0) draft.to.push_back(Mail_Address_Text(m));
            if (list == 1) draft.cc.push_back(Mail_Address_Text(m));
        }
    }
    return envelope.empty() ? "no recipient" : "";
}

struct Login {
    std::string from_address, user, password;
};

// The sender, and the login when the sender carries one.
std::string Parse_Sender(const std::string& sender, MailDraft& draft, Login& login) {
    // Only the first colon separates the login from the password: "<me@x>\tme:pa:ss" gives user
    // "me" and password "pa:ss". Without a colon the password stays empty.
    auto stab = sender.find('\t');
    std::string from = Mail_Trim(sender.substr(0, stab));
    if (stab != std::string::npos) {
        std::string cred = sender.substr(stab + 1);
        auto colon = cred.find(':');
        login.user = cred.substr(0, colon);
        if (colon != std::string::npos) login.password = cred.substr(colon + 1);
    }
    auto parsed = Mail_Address_List(from);
    // When the text does not parse as an address list, the part inside "<...>" (or the whole
    // trimmed text) is used for the envelope, and the raw text becomes the From header.
    login.from_address = parsed.empty() ? Mail_Bare_Address(from) : parsed.front().ascii;
    if (!Address_Ok(login.from_address)) return "sender address not valid";
    if (!parsed.empty()) {
        MailAddress m = parsed.front();
        m.address = m.ascii;
        draft.from = Mail_Address_Text(m);
    } else {
        draft.from = from;
    }
    return {};
}

// The SMTP dialogue as libcurl reports it: each command sent and the final
// line of the server's answer to it.
struct Dialogue {
    std::string command;                            // last command sent
    // One entry for each RCPT sent, in order. The answer stays empty until a final reply arrives
    // for it.
    std::vector<std::pair<std::string, std::string>> rcpt; // address, answer
    std::string last_answer;                        // last final answer of any command
};

int Debug_Cb(CURL*, curl_infotype type, char* data, size_t size, void* user) {
    auto* d = static_cast<Dialogue*>(user);
    std::string text(data, size);
    if (type == CURLINFO_HEADER_OUT) {
        // Only the command word is kept: AUTH lines carry the password.
        std::string upper = text.substr(0, 8);
        for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (upper.rfind("RCPT TO:", 0) == 0) {
            // The recipient is the text between the first "<" and the first ">" of the command
            // line, or "" when either is missing.
            auto lt = text.find('<'), gt = text.find('>');
            d->rcpt.emplace_back(lt != std::string::npos && gt != std::string::npos ? text.substr(lt + 1, gt - lt - 1) : "",
                                 "");
            d->command = "RCPT";
        } else {
            // The first four letters, upper-cased, name the command, for example "MAIL", "DATA" or
            // "AUTH".
            d->command = upper.substr(0, 4);
        }
    } else if (type == CURLINFO_HEADER_IN) {
        std::size_t start = 0;
        while (start < text.size()) {
            auto nl = text.find('\n', start);
            std::string line = text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
            start = nl == std::string::npos ? text.size() : nl + 1;
            while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
            // A final line: three digits and a blank (or nothing).
            if (line.size() < 3 || (line.size() > 3 && line[3] != ' ')) continue;
            d->last_answer = line;
            // Only the first final answer after a RCPT is stored for it, so a later reply cannot
            // overwrite it.
            if (d->command == "RCPT" && !d->rcpt.empty() && d->rcpt.back().second.empty()) d->rcpt.back().second = line;
        }
    }
    // libcurl expects 0 from a debug callback.
    return 0;
}

bool Permanent(const std::string& answer) { return !answer.empty() && answer[0] == '5'; }
bool Accepted(const std::string& answer) { return !answer.empty() && answer[0] == '2'; }

// One transfer over libcurl; the dialogue filled from what the server said.
CURLcode Transfer(const Endpoint& e, const Login& login, const std::vector<std::string>& envelope,
                  const std::string& message, Dialogue& dialogue, std::string& error_text) {
    CURL* c = Curl_New();
    if (!c) {
        error_text = "mail transfer could not start";
        return CURLE_FAILED_INIT;
    }
    char errbuf[CURL_ERROR_SIZE] = {0};
    Common_Options(c, errbuf);
    // Port 465 gets implicit TLS (smtps). Every other port starts in clear text and relies on
    // CURLOPT_USE_SSL for STARTTLS.
    std::string url = (e.port == "465" ? "smtps://" : "smtp://") + e.host + ":" + e.port;
    Curl().easy_setopt(c, CURLOPT_URL, url.c_str());
    Curl().easy_setopt(c, CURLOPT_USE_SSL, Tls_Use(!login.user.empty()));
    std::string mail_from = "<" + login.from_address + ">";
    Curl().easy_setopt(c, CURLOPT_MAIL_FROM, mail_from.c_str());
    curl_slist* rcpt = nullptr;
    for (const std::string& a : envelope) rcpt = Curl().slist_append(rcpt, ("<" + a + ">").c_str());
    Curl().easy_setopt(c, CURLOPT_MAIL_RCPT, rcpt);
    // One refused recipient does not stop the mail to the others.
    Curl().easy_setopt(c, CURLOPT_MAIL_RCPT_ALLLOWFAILS, 1L);
    if (!login.user.empty()) {
        Curl().easy_setopt(c, CURLOPT_USERNAME, login.user.c_str());
        Curl().easy_setopt(c, CURLOPT_PASSWORD, login.password.c_str());
    }
    // `up` and `rcpt` must live until easy_perform returns, because libcurl reads them during the
    // transfer.
    Upload up{&message};
    Curl().easy_setopt(c, CURLOPT_UPLOAD, 1L);
    Curl().easy_setopt(c, CURLOPT_READFUNCTION, Read_Cb);
    Curl().easy_setopt(c, CURLOPT_READDATA, &up);
    Curl().easy_setopt(c, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(message.size()));
    Curl().easy_setopt(c, CURLOPT_DEBUGFUNCTION, Debug_Cb);
    Curl().easy_setopt(c, CURLOPT_DEBUGDATA, &dialogue);
    // libcurl calls the debug function only when VERBOSE is set, so without this line the Dialogue
    // stays empty.
    Curl().easy_setopt(c, CURLOPT_VERBOSE, 1L);
    CURLcode rc = Curl().easy_perform(c);
    if (rc != CURLE_OK) error_text = Error_Text(rc, errbuf, dialogue.last_answer, login.password);
    Curl().slist_free_all(rcpt);
    Curl().easy_cleanup(c);
    return rc;
}

// What the dialogue says of each recipient.
MailDelivery Delivery_Of(CURLcode rc, const Dialogue& d, const std::vector<std::string>& envelope,
                         const std::string& error_text) {
    MailDelivery out;
    std::string refusals;
    std::vector<std::string> accepted;
    // Example: answers "250 OK" for a@x and "550 no such user" for b@y put a@x into `accepted` and
    // b@y into `refused`, with refusals "<b@y> 550 no such user".
    for (const auto& [address, answer] : d.rcpt) {
        if (Accepted(answer)) {
            accepted.push_back(address);
            continue;
        }
        // An empty answer means the server never answered that RCPT, so the address is left for
        // the envelope loop below.
        if (answer.empty()) continue; // never asked
        (Permanent(answer) ? out.refused : out.retry).push_back(address);
        refusals += (refusals.empty() ? "" : "; ") + std::string("<") + address + "> " + answer;
    }
    // On success, `error` is set only when some recipient was refused, and `delivered_some` tells
    // whether any recipient took the mail.
    if (rc == CURLE_OK) {
        out.delivered_some = !accepted.empty();
        if (!refusals.empty()) out.error = "refused: " + refusals;
        return out;
    }
    // Nothing was delivered. A permanent answer to the mail as a whole (its
    // sender, its content) refuses every recipient not refused already; any
    // other failure leaves them to a later try.
    out.error = error_text + (refusals.empty() || error_text.find(refusals) != std::string::npos ? "" : " (refused: " + refusals + ")");
    // Example: "554 message rejected" after DATA refuses every address that is not yet sorted. A
    // timeout, or a 4xx answer, puts them into `retry`.
    const bool whole_refused =
        Permanent(d.last_answer) && (d.command == "MAIL" || d.command == "RCPT" || d.command == "DATA");
    for (const std::string& a : envelope) {
        if (std::find(out.refused.begin(), out.refused.end(), a) != out.refused.end()) continue;
        if (std::find(out.retry.begin(), out.retry.end(), a) != out.retry.end()) continue;
        (whole_refused ? out.refused : out.retry).push_back(a);
    }
    return out;
}

} // namespace

MailDelivery SendMail_Delivery(const std::string& server, const std::string& recipients, const std::string& sender,
                               const std::string& subject, const std::string& body, const std::string& attachments,
                               const std::vector<std::string>& only) {
    // The lambda returns a copy of `fail`, so each early return carries whatever `retry` list was
    // set by then.
    MailDelivery fail;
    auto invalid = [&](const std::string& text) {
        fail.error = text;
        return fail;
    };
    Endpoint endpoint;
    if (std::string e = Parse_Server(server, endpoint); !e.empty()) return invalid(e);
    MailDraft draft;
    std::vector<std::string> envelope;
    if (std::string e = Parse_Recipients(recipients, draft, envelope); !e.empty()) return invalid(e);
    // `only` replaces the envelope after the recipients are parsed, so the To and Cc headers still
    // list everyone.
    if (!only.empty()) envelope = only;
    // From here on, any failure before the transfer marks the whole envelope for a retry. A bad
    // server or recipient list, checked earlier, leaves `retry` empty.
    fail.retry = envelope;
    Login login;
    if (std::string e = Parse_Sender(sender, draft, login); !e.empty()) return invalid(e);
    draft.subject = subject;
    draft.body = body;
    for (const std::string& p : Mail_Split(attachments, "\t"))
        if (!p.empty()) draft.attachments.push_back(p);

    std::string message, bad;
    // Mail_Compose reports an errno value and the path of the attachment it could not read.
    if (int e = Mail_Compose(draft, message, bad); e != 0)
        return invalid("attachment not readable: " + bad + " (" + std::strerror(e) + ")");

    Dialogue dialogue;
    std::string error_text;
    CURLcode rc = Transfer(endpoint, login, envelope, message, dialogue, error_text);
    return Delivery_Of(rc, dialogue, envelope, error_text);
}

std::string SendMail(const std::string& server, const std::string& recipients, const std::string& sender,
                     const std::string& subject, const std::string& body, const std::string& attachments) {
    // Drops the per-recipient lists and keeps only the error text.
    return SendMail_Delivery(server, recipients, sender, subject, body, attachments).error;
}

std::optional<std::vector<std::string>> RcvMail(const std::string& host, const std::string& user,
                                               const std::string& password, const std::string& command,
                                               const std::string*) {
    // The host is checked like an SMTP host. The user must not be empty; the password may be.
    if (!Host_Ok(host) || user.empty()) return std::nullopt;
    // The command goes onto the wire as it stands: one word and its arguments, no line breaks.
    if (command.empty() || std::any_of(command.begin(), command.end(), [](unsigned char ch) {
            return ch < 0x20 || ch == 0x7f;
        }))
        return std::nullopt;
    CURL* c = Curl_New();
    if (!c) return std::nullopt;
    char errbuf[CURL_ERROR_SIZE] = {0};
    Common_Options(c, errbuf);
    // The host may carry ":port"; without one, libcurl's default POP3 port applies.
    std::string url = "pop3://" + host + "/";
    Curl().easy_setopt(c, CURLOPT_URL, url.c_str());
    // The argument is always true because POP always sends a password, so TLS is required unless
    // MAIL_PLAIN_AUTH is 1.
    Curl().easy_setopt(c, CURLOPT_USE_SSL, Tls_Use(true));
    Curl().easy_setopt(c, CURLOPT_USERNAME, user.c_str());
    Curl().easy_setopt(c, CURLOPT_PASSWORD, password.c_str());
    Curl().easy_setopt(c, CURLOPT_CUSTOMREQUEST, command.c_str());
    // Without NOBODY a custom command waits for a listing that never comes.
    Curl().easy_setopt(c, CURLOPT_NOBODY, 1L);
    // The whole exchange is capped at 30 + 60 = 90 seconds, on top of the per-connection limits.
    Curl().easy_setopt(c, CURLOPT_TIMEOUT, kMailConnectTimeout + kMailStallTimeout);
    std::vector<std::string> lines;
    Curl().easy_setopt(c, CURLOPT_HEADERFUNCTION, Header_Cb);
    Curl().easy_setopt(c, CURLOPT_HEADERDATA, &lines);
    Curl().easy_setopt(c, CURLOPT_WRITEFUNCTION, Discard_Cb);
    CURLcode rc = Curl().easy_perform(c);
    Curl().easy_cleanup(c);
    // Any curl failure, including a refused login, gives nullopt. The collected lines are dropped
    // in that case.
    if (rc != CURLE_OK) return std::nullopt;
    return lines;
}

} // namespace trv
