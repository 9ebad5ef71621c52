/*
 * Sends mail through the loaded settings. Both send functions add the signature, default the
 * sender to the agent address, and may run the POP check. They then turn the recipient and
 * attachment texts into TAB-separated arguments for the transfer. In Outlook mode the mail goes to
 * the registered callback instead. BSMTP_SEND_LOG spools the mail under the spool lock before the
 * transfer, then settles the record by the delivery outcome. Call_Mail composes a short
 * timestamped mail to the support address through BSMTP_SEND_LOG, and a once-per-run flag limits
 * the wake-up mail.
 */
#include "mailer/bsmtp_send.h"

#include "mailer/bsmtp_settings.h"
#include "mailer/bsmtp_spool.h"
#include "mailer/mail_address.h"
#include "mailer/mail_login.h"
#include "mailer/mail_text.h"
#include "mailer/mail_transfer.h"
#include "mailer/spool_lock.h"
#include "shared/base/clock.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <vector>

namespace trv {
namespace {

// Set when the wake-up mail is composed and never cleared, so that mail goes at most once per run.
bool g_wakeup_sent = false;
// Empty until Bsmtp_Outlook_Set runs; Outlook() reports the empty case instead of calling it.
OutlookSend g_outlook;

// Empty items are skipped, so no TABs are doubled: {"a", "", "b"} gives "a\tb".
std::string Join_NonEmpty(const std::vector<std::string>& items) {
    std::string out;
    for (const std::string& i : items) {
        if (i.empty()) continue;
        if (!out.empty()) out += "\t";
        out += i;
    }
    return out;
}

// Each piece an address list of its own: a quoted name holding a comma stays
// one address. A piece the parser finds no address in goes on as it is, so
// the transfer names it instead of dropping a recipient unseen.
std::vector<std::string> Addresses_Of(const std::vector<std::string>& pieces) {
    std::vector<std::string> out;
    for (const std::string& piece : pieces) {
        if (Mail_Trim(piece).empty()) continue;
        auto list = Mail_Address_List(piece);
        if (list.empty()) out.push_back(Mail_Trim(piece));
        for (const MailAddress& a : list) out.push_back(Mail_Address_Text(a));
    }
    return out;
}

std::string Recipients_Argument(const std::string& to, const std::string& cc, const std::string& bcc) {
    // Only a "/" in to switches to slash splitting. Otherwise the whole to text is one piece, and
    // the address-list parser handles its commas. cc and bcc are never split on "/".
    const bool slashes = to.find('/') != std::string::npos;
    std::string out = Join_NonEmpty(Addresses_Of(slashes ? Mail_Split(to, "/") : std::vector<std::string>{to}));
    // With to "a@b" and cc "c@d", the result is "a@b\tcc\tc@d". A keyword is written only when its
    // list yields items.
    for (auto [word, list] : {std::pair{"cc", &cc}, std::pair{"bcc", &bcc}}) {
        std::string items = Join_NonEmpty(Addresses_Of({*list}));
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
    // With error "X", server "host" and port "587", the result is "X host-587". An empty answer
    // stays empty, meaning sent.
    return answer.empty() ? std::string() : answer + " " + Bsmtp().smtp_server + "-" + Bsmtp().port;
}

std::string Outlook(const std::string& to, const std::string& cc, const std::string& bcc, const std::string& subject,
                    const std::string& body, const std::string& attachments) {
    if (!g_outlook) return "Outlook 送信は利用できません";
    return g_outlook(to, cc, bcc, subject, body, attachments);
}

} // namespace

void Bsmtp_Outlook_Set(OutlookSend send) { g_outlook = std::move(send); }

std::string BSMTP_SEND(const std::string& to, const std::string& subject, const std::string& body_in,
                       const std::string& attachments, int pop_check, std::string& sender, const std::string& cc,
                       const std::string& bcc, std::string& error) {
    Bsmtp_Ensure_Loaded();
    const MailSettings& s = Bsmtp();
    const std::string body = With_Signature(body_in);
    // This check comes before the sender write-back, so a mail with no recipients returns "" and
    // leaves sender untouched.
    if (to.empty() && cc.empty() && bcc.empty()) return {};
    if (sender.empty()) sender = s.agent;
    // Under SMTP authentication the login travels with the agent address, not with the caller's
    // sender.
    const std::string sender_arg = s.auth == "SMTP" ? Sender_With_Login(s.agent) : sender;
    error.clear();
    // The Outlook result is returned as it stands, without the server suffix, and error stays
    // cleared.
    if (s.outlook) return Outlook(to, cc, bcc, subject, body, attachments);
    // The result is ignored, so a failed POP check does not stop the send.
    if (pop_check == 1) (void)POP_Auth_Chk("", "", "");
    const std::string files = Join_NonEmpty(Mail_Split(attachments, "\r\n"));
    error = SendMail(Server_Argument(), Recipients_Argument(to, cc, bcc), sender_arg, subject, body, files);
    return Result_Text(error);
}

std::string BSMTP_SEND_LOG(const std::string& to, const std::string& subject, const std::string& body_in,
                           const std::string& attachments, int pop_check, std::string& sender,
                           const std::string& cc, const std::string& bcc, std::string& error, SpoolFate* fate) {
    Bsmtp_Ensure_Loaded();
    const MailSettings& s = Bsmtp();
    const std::string body = With_Signature(body_in);
    if (sender.empty()) sender = s.agent;
    if (s.outlook) {
        std::string handed = Outlook(to, cc, bcc, subject, body, attachments);
        // No spool is used here: an empty callback answer counts as sent, and any other answer as
        // set aside.
        if (fate) *fate = handed.empty() ? SpoolFate::kSent : SpoolFate::kSetAside;
        return handed;
    }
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
    MailDelivery delivery = SendMail_Delivery(server, recipients, sender_arg, subject, body, files);
    error = delivery.error;
    // This default stands only when nothing was spooled.
    SpoolFate settled = delivery.error.empty() ? SpoolFate::kSent : SpoolFate::kKept;
    // count_try is false, so this first attempt does not count toward the retry limit.
    if (!record.empty()) settled = Spool_Settle(record, delivery, false);
    // A failure with no spooled record reports kSetAside, because nothing remains for the retry
    // pass.
    if (fate) *fate = record.empty() && !error.empty() ? SpoolFate::kSetAside : settled;
    return Result_Text(error);
}

std::string Call_Mail(const std::string& first_line, const std::string& subject) {
    Bsmtp_Ensure_Loaded();
    const MailSettings& s = Bsmtp();
    // Without a support address no mail is composed, and the message is returned for display.
    if (s.support_address.empty()) return "メールＡＤが未設定";
    std::tm now = Clock_Now();
    char hhmm[40], date[48], time[40];
    std::snprintf(hhmm, sizeof hhmm, "%02d:%02d", now.tm_hour, now.tm_min);
    // tm_year counts from 1900 and tm_mon from 0, hence the corrections.
    std::snprintf(date, sizeof date, "%04d/%02d/%02d", now.tm_year + 1900, now.tm_mon + 1, now.tm_mday);
    std::snprintf(time, sizeof time, "%02d:%02d:%02d", now.tm_hour, now.tm_min, now.tm_sec);
    if (subject == "*** 起床メール ***") {
        // The zero-padded "HH:MM" strings compare correctly as text: "07:30" < "08:00". Before the
        // wake-up time the function returns "" and nothing is sent.
        if (!s.wakeup || g_wakeup_sent || std::string(hhmm) < s.wakeup_time) return {};
        // The flag is set before the send, so a failed wake-up mail is not tried again in this
        // run.
        g_wakeup_sent = true;
    }
    std::string body = subject + "\r\n" + first_line + "\r\n\r\n" + date + "\r\n" + time + "\r\n";
    // A copy: the POP check may load the settings again while the send runs.
    const std::string to = s.support_address;
    std::string sender, error;
    // pop_check 1 runs the POP check before the send.
    return BSMTP_SEND_LOG(to, subject, body, "", 1, sender, "", "", error);
}

} // namespace trv
