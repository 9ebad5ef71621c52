#include "mailer/bsmtp_send.h"

#include "mailer/bsmtp_settings.h"
#include "mailer/bsmtp_spool.h"
#include "mailer/mail_text.h"
#include "mailer/mail_transfer.h"
#include "mailer/spool_lock.h"
#include "shared/base/clock.h"
#include "shared/base/install_settings.h"
#include "shared/runtime/error_report.h"
#include "shared/runtime/log.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <vector>

namespace trv {
namespace {

std::string g_pop_error;
bool g_wakeup_sent = false;
OutlookSend g_outlook;

std::string Join_NonEmpty(const std::vector<std::string>& items) {
    std::string out;
    for (const std::string& i : items) {
        if (i.empty()) continue;
        if (!out.empty()) out += "\t";
        out += i;
    }
    return out;
}

std::string Recipients_Argument(const std::string& to, const std::string& cc, const std::string& bcc) {
    std::string out = Join_NonEmpty(Mail_Split(to, to.find('/') != std::string::npos ? "/" : ","));
    for (auto [word, list] : {std::pair{"cc", &cc}, std::pair{"bcc", &bcc}}) {
        std::string items = Join_NonEmpty(Mail_Split(*list, ","));
        if (items.empty()) continue;
        if (!out.empty()) out += "\t";
        out += word;
        out += '\t';
        out += items;
    }
    return out;
}

std::string With_Signature(const std::string& body) {
    const MailSettings& s = Bsmtp();
    return s.signature_on ? body + "\r\n\r\n" + s.signature : body;
}

std::string Server_Argument() { return Bsmtp().smtp_server + "\t" + Bsmtp().port; }

std::string Result_Text(const std::string& answer) {
    return answer.empty() ? std::string() : answer + " " + Bsmtp().smtp_server + "-" + Bsmtp().port;
}

std::string Outlook(const std::string& to, const std::string& cc, const std::string& bcc, const std::string& subject,
                    const std::string& body, const std::string& attachments) {
    if (!g_outlook) return "Outlook 送信は利用できません";
    return g_outlook(to, cc, bcc, subject, body, attachments);
}

} // namespace

void Bsmtp_Outlook_Set(OutlookSend send) { g_outlook = std::move(send); }

void Bsmtp_Ensure_Loaded() {
    if (Bsmtp().program_folder.empty()) BSMTP_INI_LOAD();
}

const std::string& POP_Last_Error() { return g_pop_error; }

std::string Sender_With_Login(const std::string& sender) {
    const std::string bracketed = sender.find('<') == std::string::npos ? "<" + sender + ">" : sender;
    return bracketed + "\t" + Mail_Bare_Address(sender) + ":" + Bsmtp().password;
}

std::string BSMTP_SEND(const std::string& to, const std::string& subject, const std::string& body_in,
                       const std::string& attachments, int pop_check, std::string& sender, const std::string& cc,
                       const std::string& bcc, std::string& error) {
    Bsmtp_Ensure_Loaded();
    const MailSettings& s = Bsmtp();
    const std::string body = With_Signature(body_in);
    if (to.empty() && cc.empty() && bcc.empty()) return {};
    if (sender.empty()) sender = s.agent;
    const std::string sender_arg = s.auth == "SMTP" ? Sender_With_Login(s.agent) : sender;
    error.clear();
    if (s.outlook) return Outlook(to, cc, bcc, subject, body, attachments);
    if (pop_check == 1) (void)POP_Auth_Chk("", "", "");
    std::string files = attachments;
    for (auto p = files.find("\r\n"); p != std::string::npos; p = files.find("\r\n", p + 1)) files.replace(p, 2, "\t");
    error = SendMail(Server_Argument(), Recipients_Argument(to, cc, bcc), sender_arg, subject, body, files);
    return Result_Text(error);
}

std::string BSMTP_SEND_LOG(const std::string& to, const std::string& subject, const std::string& body_in,
                           const std::string& attachments, int pop_check, std::string& sender,
                           const std::string& cc, const std::string& bcc, std::string& error) {
    Bsmtp_Ensure_Loaded();
    const MailSettings& s = Bsmtp();
    const std::string body = With_Signature(body_in);
    if (sender.empty()) sender = s.agent;
    if (s.outlook) return Outlook(to, cc, bcc, subject, body, attachments);
    const std::string sender_arg = s.auth == "SMTP" ? Sender_With_Login(s.agent) : sender;
    if (pop_check == 1) (void)POP_Auth_Chk("", "", "");
    const std::string files = Join_NonEmpty(Mail_Split(attachments, "\r\n"));
    const std::string server = Server_Argument();
    const std::string recipients = Recipients_Argument(to, cc, bcc);

    // The mail is in the spool before it leaves, so neither a refusal nor a
    // crash during the transfer can lose it; it leaves the spool once the
    // server has accepted it. The lock keeps a retry pass off this record.
    SpoolLock lock(Spool_Lock_Path(), true);
    std::string record;
    (void)Spool_Add("", server, recipients, sender_arg, subject, body, files, record);
    error = SendMail(server, recipients, sender_arg, subject, body, files);
    if (!record.empty()) {
        if (error.empty()) {
            Spool_Remove(record);
        } else if (int e = Spool_Set_Error(record, error)) {
            VB_Err_Errno(e, record, "BSMTP_SEND_LOG", 0);
        }
    }
    return Result_Text(error);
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
    if (answer) {
        g_pop_error.clear();
        return 1;
    }
    Log_Err("POP_Auth_Chk/POP Before SMTP認証エラー/" + server + "/" + login);
    g_pop_error = "POP認証エラー/" + login;
    return 0;
}

std::string Call_Mail(const std::string& first_line, const std::string& subject) {
    Bsmtp_Ensure_Loaded();
    const MailSettings& s = Bsmtp();
    if (s.support_address.empty()) return "メールＡＤが未設定";
    std::tm now = Clock_Now();
    char hhmm[40], date[48], time[40];
    std::snprintf(hhmm, sizeof hhmm, "%02d:%02d", now.tm_hour, now.tm_min);
    std::snprintf(date, sizeof date, "%04d/%02d/%02d", now.tm_year + 1900, now.tm_mon + 1, now.tm_mday);
    std::snprintf(time, sizeof time, "%02d:%02d:%02d", now.tm_hour, now.tm_min, now.tm_sec);
    if (subject == "*** 起床メール ***") {
        if (!s.wakeup || g_wakeup_sent || std::string(hhmm) < s.wakeup_time) return {};
        g_wakeup_sent = true;
    }
    std::string body = subject + "\r\n" + first_line + "\r\n\r\n" + date + "\r\n" + time + "\r\n";
    // A copy: the POP check may load the settings again while the send runs.
    const std::string to = s.support_address;
    std::string sender, error;
    return BSMTP_SEND_LOG(to, subject, body, "", 1, sender, "", "", error);
}

} // namespace trv
