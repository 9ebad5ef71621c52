#include "mailer/mail_transfer.h"

#include "mailer/mail_compose.h"
#include "mailer/mail_text.h"
#include "shared/base/install_settings.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <cstring>

namespace trv {
namespace {

// An address goes into an SMTP command line: control characters or angle
// brackets in it could end the command and start another.
bool Address_Ok(const std::string& a) {
    return !a.empty() && std::none_of(a.begin(), a.end(), [](unsigned char c) {
        return c < 0x21 || c == 0x7f || c == '<' || c == '>';
    });
}

bool Host_Ok(const std::string& h) {
    return !h.empty() && std::all_of(h.begin(), h.end(), [](unsigned char c) {
        return std::isalnum(c) || c == '.' || c == '-' || c == '_' || c == ':' || c == '[' || c == ']';
    });
}

// A password goes over the wire only inside TLS, unless the installation
// allows plain logins (MAIL_PLAIN_AUTH=1) for an old server that has no TLS.
long Tls_Use(bool sends_password) {
    if (!sends_password || Install_Setting("MAIL_PLAIN_AUTH", "0") == "1") return CURLUSESSL_TRY;
    return CURLUSESSL_ALL;
}

std::string Ca_File() {
    std::string ca = Install_Setting("MAIL_CA_FILE", "");
    return ca.empty() ? Install_Setting("HTTP_CA_FILE", "") : ca;
}

struct Upload {
    const std::string* data;
    std::size_t at = 0;
};

size_t Read_Cb(char* buf, size_t size, size_t n, void* user) {
    auto* u = static_cast<Upload*>(user);
    std::size_t left = u->data->size() - u->at;
    std::size_t k = std::min(left, size * n);
    std::memcpy(buf, u->data->data() + u->at, k);
    u->at += k;
    return k;
}

size_t Header_Cb(char* buf, size_t size, size_t n, void* user) {
    auto* lines = static_cast<std::vector<std::string>*>(user);
    std::string line(buf, size * n);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    lines->push_back(line);
    return size * n;
}

size_t Discard_Cb(char*, size_t size, size_t n, void*) { return size * n; }

void Common_Options(CURL* c, char* errbuf) {
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errbuf);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, kMailConnectTimeout);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, kMailStallTimeout);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(c, CURLOPT_PROXY, "");
    std::string ca = Ca_File();
    if (!ca.empty()) curl_easy_setopt(c, CURLOPT_CAINFO, ca.c_str());
}

std::string Error_Text(CURLcode rc, const char* errbuf, const std::string& last_reply,
                       const std::string& password) {
    std::string text = curl_easy_strerror(rc);
    if (errbuf[0] && text != errbuf) text += ": " + std::string(errbuf);
    // The server's own words say why it refused.
    if (!last_reply.empty() && last_reply[0] >= '4' && last_reply[0] <= '5') text += " (" + last_reply + ")";
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    if (!password.empty()) {
        for (auto p = text.find(password); p != std::string::npos; p = text.find(password, p))
            text.replace(p, password.size(), "***");
    }
    return text;
}

struct Curl_Global {
    Curl_Global() { curl_global_init(CURL_GLOBAL_DEFAULT); }
};

CURL* Curl_New() {
    static Curl_Global once;
    return curl_easy_init();
}

} // namespace

std::string SendMail(const std::string& server, const std::string& recipients, const std::string& sender,
                     const std::string& subject, const std::string& body, const std::string& attachments) {
    // Server and port.
    auto tab = server.find('\t');
    std::string host = Mail_Trim(server.substr(0, tab));
    std::string port = tab == std::string::npos ? "25" : Mail_Trim(server.substr(tab + 1));
    if (!Host_Ok(host)) return "SMTP server not valid";
    if (port.empty() || port.size() > 5 || !std::all_of(port.begin(), port.end(), ::isdigit))
        return "SMTP port not valid";

    // Recipients: the words "cc" and "bcc" switch the list the next items go to.
    MailDraft draft;
    std::vector<std::string> envelope;
    int list = 0;
    for (const std::string& item : Mail_Split(recipients, "\t")) {
        std::string a = Mail_Trim(item);
        if (a.empty()) continue;
        if (a == "cc") {
            list = 1;
            continue;
        }
        if (a == "bcc") {
            list = 2;
            continue;
        }
        std::string bare = Mail_Bare_Address(a);
        if (!Address_Ok(bare)) return "recipient address not valid: " + a;
        envelope.push_back(bare);
        if (list == 0) draft.to.push_back(a);
        if (list == 1) draft.cc.push_back(a);
    }
    if (envelope.empty()) return "no recipient";

    // Sender, and the login when the sender carries one.
    auto stab = sender.find('\t');
    std::string from = Mail_Trim(sender.substr(0, stab));
    std::string login, password;
    if (stab != std::string::npos) {
        std::string cred = sender.substr(stab + 1);
        auto colon = cred.find(':');
        login = cred.substr(0, colon);
        if (colon != std::string::npos) password = cred.substr(colon + 1);
    }
    std::string from_address = Mail_Bare_Address(from);
    if (!Address_Ok(from_address)) return "sender address not valid";
    draft.from = from;
    draft.subject = subject;
    draft.body = body;
    for (const std::string& p : Mail_Split(attachments, "\t"))
        if (!p.empty()) draft.attachments.push_back(p);

    std::string message, bad;
    if (int e = Mail_Compose(draft, message, bad); e != 0)
        return "attachment not readable: " + bad + " (" + std::strerror(e) + ")";

    CURL* c = Curl_New();
    if (!c) return "mail transfer could not start";
    char errbuf[CURL_ERROR_SIZE] = {0};
    Common_Options(c, errbuf);
    std::string url = (port == "465" ? "smtps://" : "smtp://") + host + ":" + port;
    curl_easy_setopt(c, CURLOPT_URL, url.c_str());
    curl_easy_setopt(c, CURLOPT_USE_SSL, Tls_Use(!login.empty()));
    std::string mail_from = "<" + from_address + ">";
    curl_easy_setopt(c, CURLOPT_MAIL_FROM, mail_from.c_str());
    curl_slist* rcpt = nullptr;
    for (const std::string& a : envelope) rcpt = curl_slist_append(rcpt, ("<" + a + ">").c_str());
    curl_easy_setopt(c, CURLOPT_MAIL_RCPT, rcpt);
    if (!login.empty()) {
        curl_easy_setopt(c, CURLOPT_USERNAME, login.c_str());
        curl_easy_setopt(c, CURLOPT_PASSWORD, password.c_str());
    }
    Upload up{&message};
    curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(c, CURLOPT_READFUNCTION, Read_Cb);
    curl_easy_setopt(c, CURLOPT_READDATA, &up);
    curl_easy_setopt(c, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(message.size()));
    std::vector<std::string> replies;
    curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, Header_Cb);
    curl_easy_setopt(c, CURLOPT_HEADERDATA, &replies);
    CURLcode rc = curl_easy_perform(c);
    std::string result =
        rc == CURLE_OK ? std::string() : Error_Text(rc, errbuf, replies.empty() ? "" : replies.back(), password);
    curl_slist_free_all(rcpt);
    curl_easy_cleanup(c);
    return result;
}

std::optional<std::vector<std::string>> RcvMail(const std::string& host, const std::string& user,
                                               const std::string& password, const std::string& command,
                                               const std::string*) {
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
    std::string url = "pop3://" + host + "/";
    curl_easy_setopt(c, CURLOPT_URL, url.c_str());
    curl_easy_setopt(c, CURLOPT_USE_SSL, Tls_Use(true));
    curl_easy_setopt(c, CURLOPT_USERNAME, user.c_str());
    curl_easy_setopt(c, CURLOPT_PASSWORD, password.c_str());
    curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, command.c_str());
    // Without NOBODY a custom command waits for a listing that never comes.
    curl_easy_setopt(c, CURLOPT_NOBODY, 1L);
    curl_easy_setopt(c, CURLOPT_TIMEOUT, kMailConnectTimeout + kMailStallTimeout);
    std::vector<std::string> lines;
    curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, Header_Cb);
    curl_easy_setopt(c, CURLOPT_HEADERDATA, &lines);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, Discard_Cb);
    CURLcode rc = curl_easy_perform(c);
    curl_easy_cleanup(c);
    if (rc != CURLE_OK) return std::nullopt;
    return lines;
}

} // namespace trv
