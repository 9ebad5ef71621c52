/*
 * Checks a POP login before SMTP sending and builds the sender argument that carries the SMTP
 * credentials. POP_Auth_Chk fills empty arguments from the SMTP settings and stores its outcome in
 * a file-level error string, read through POP_Last_Error.
 */
#include "mailer/mail_login.h"

#include "mailer/bsmtp_settings.h"
#include "mailer/mail_text.h"
#include "mailer/mail_transfer.h"
#include "shared/base/install_settings.h"
#include "shared/runtime/log.h"

namespace trv {
namespace {

std::string g_pop_error;

} // namespace

const std::string& POP_Last_Error() { return g_pop_error; }

std::string Sender_With_Login(const std::string& sender) {
    const std::string bracketed = sender.find('<') == std::string::npos ? "<" + sender + ">" : sender;
    // For "a@b" the result is "<a@b>", a TAB, then "a@b:" followed by the settings password.
    return bracketed + "\t" + Mail_Bare_Address(sender) + ":" + Bsmtp().password;
}

int POP_Auth_Chk(const std::string& login_in, const std::string& password_in, const std::string& server_in) {
    Bsmtp_Ensure_Loaded();
    if (Bsmtp().pop_server.empty()) BSMTP_INI_LOAD();
    const MailSettings& s = Bsmtp();
    std::string login = Mail_Bare_Address(login_in.empty() ? s.agent : login_in);
    const std::string password = password_in.empty() ? s.password : password_in;
    const std::string free_domain = Install_Setting("MAIL_FREE_DOMAIN", "");
    auto at = login.find('@');
    if (at != std::string::npos && !free_domain.empty() && Mail_Lower(login.substr(at + 1)) == Mail_Lower(free_domain)) {
        login = login.substr(0, at);
    }
    const std::string server = server_in.empty() ? s.pop_server : server_in;
    // The password goes only to the POP server the user named, never to a
    // host guessed from the mail domain; without a server the check fails.
    auto answer = server.empty() ? std::nullopt : RcvMail(server, login, password, "STAT", nullptr);
    // Any answer to STAT counts as success and clears the previous error.
    if (answer) {
        g_pop_error.clear();
        return 1;
    }
    Log_Err("POP_Auth_Chk/POP Before SMTP認証エラー/" + server + "/" + login);
    g_pop_error = "POP認証エラー/" + login;
    return 0;
}

} // namespace trv
