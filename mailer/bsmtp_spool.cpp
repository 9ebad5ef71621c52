#include "mailer/bsmtp_spool.h"

#include "mailer/bsmtp_settings.h"
#include "mailer/mail_login.h"
#include "mailer/mail_text.h"
#include "mailer/spool_lock.h"
#include "mailer/spool_record.h"
#include "shared/base/clock_format.h"
#include "shared/files/fileops.h"
#include "shared/platform/files.h"
#include "shared/platform/paths.h"
#include "shared/runtime/error_report.h"
#include "shared/runtime/log.h"

#include <cstdio>
#include <cstdlib>
#include <set>
#include <unistd.h>
#include <vector>

namespace trv {
namespace {

std::string Folder() { return Folder_Slash(Bsmtp().send_err); }

std::string Number_Name(long long n) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%08lld", n);
    return buf;
}

// The record number of a record path: its name without ".TRY" / ".ERR".
std::string Record_Number(const std::string& record_path) {
    std::string name = Path_FileName(record_path);
    auto dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

// An item of the FILE list belongs to the record only when it carries the
// record's number and names a file inside the spool folder: a body holding
// "</MESSAGE><FILE>00000001.TRY</FILE>" in an old record cannot make the
// pass mail, and delete, another user's record.
bool Own_Item(const std::string& number, const std::string& item) {
    return item.size() > number.size() + 1 && item.compare(0, number.size() + 1, number + "-") == 0 &&
           item.find('/') == std::string::npos && item.find('\0') == std::string::npos;
}

// The sender as the spool keeps it: the login and password that may follow a TAB stay out.
std::string Sender_Without_Login(const std::string& sender) { return sender.substr(0, sender.find('\t')); }

bool Record_Read(const std::string& path, SpoolRecord& r) {
    std::string bytes;
    if (Path_Read_All(path, bytes) != 0) return false;
    r = Spool_Record_Parse(bytes);
    return true;
}

int Record_Write(const std::string& path, SpoolRecord r) {
    r.from = Sender_Without_Login(r.from);
    return File_Replace_Atomic(path, Spool_Record_Bytes(r), 0600, true);
}

// A copy readable by the owner only, whatever the source's mode.
int Copy_Private(const std::string& from, const std::string& to) {
    std::string bytes;
    if (int e = Path_Read_All(from, bytes)) return e;
    return File_Replace_Atomic(to, bytes, 0600, true);
}

long long Counter_Read(const std::string& path) {
    std::string bytes;
    if (Path_Read_All(path, bytes) != 0) return 0;
    return std::atoll(bytes.c_str());
}

int Counter_Write(const std::string& path, long long n, bool durable) {
    return File_Replace_Atomic(path, std::to_string(n), 0600, durable);
}

// A spooled name not used yet in this record: "report(2).pdf" beside "report.pdf".
std::string Unique_Item(const std::string& number, const std::string& own, std::set<std::string>& used) {
    std::string item = Spool_Item_Name(number, own);
    for (int k = 2; used.count(item); ++k) item = Spool_Item_Name(number, Mail_Numbered_Name(own, k));
    used.insert(item);
    return item;
}

void Set_Aside(const std::string& path, const SpoolRecord& r) {
    Log_Err("SendMail_ErrTry Err=" + r.error + "/SUBJECT=" + r.subject);
    if (int e = Record_Write(path, r)) VB_Err_Errno(e, path, "SendMail_ErrTry", 0);
    std::string err_path = path.substr(0, path.size() - 4) + ".ERR";
    if (::rename(path.c_str(), err_path.c_str()) != 0) VB_Err_Errno(errno, path, "SendMail_ErrTry", 0);
}

// The record's attachments copied back under their own names, each into a
// folder of its own (two may share a name) under RETRY, so that no name can
// land on the spool's counter, lock or another record. TAB-separated paths.
std::string Attachments_Back(const std::string& record_path, const SpoolRecord& r, std::vector<std::string>& copies) {
    const std::string folder = Folder(), number = Record_Number(record_path);
    const bool named = r.names.size() == r.files.size();
    std::string attachments;
    for (std::size_t k = 0; k < r.files.size(); ++k) {
        const std::string& item = r.files[k];
        if (!Own_Item(number, item)) {
            Log_Err("SendMail_ErrTry / not an attachment of " + number + ":" + item + "/SUBJECT=" + r.subject);
            continue;
        }
        std::string own = Path_FileName(named ? r.names[k] : Spool_Item_Own_Name(item));
        if (own.empty() || own == "." || own == "..") own = "attachment";
        const std::string dir = folder + "RETRY/" + std::to_string(k) + "/";
        (void)Folder_Make(dir, 0700);
        const std::string back = dir + own;
        if (int e = Copy_Private(folder + item, back)) {
            Log_Err("SendMail_ErrTry / attachment not read (" + std::to_string(e) + "):" + item + "/SUBJECT=" +
                    r.subject);
            continue;
        }
        copies.push_back(back);
        attachments += (attachments.empty() ? "" : "\t") + back;
    }
    return attachments;
}

// The record (already read, under the lock) and its own attachments deleted.
void Record_Remove(const std::string& record_path, const SpoolRecord& r) {
    const std::string number = Record_Number(record_path);
    for (const std::string& item : r.files)
        if (Own_Item(number, item)) ::unlink((Folder() + item).c_str());
    ::unlink(record_path.c_str());
}

// Spool_Settle for a record already read under the lock.
SpoolFate Record_Settle(const std::string& path, SpoolRecord& r, const MailDelivery& d, bool count_try) {
    if (d.error.empty()) {
        Record_Remove(path, r);
        return SpoolFate::kSent;
    }
    r.error = d.error;
    if (d.retry.empty() && !d.refused.empty()) {
        // Refused for good: set aside, naming who still lacks the mail when
        // the others have it.
        if (d.delivered_some) r.rcpt = d.refused;
        Set_Aside(path, r);
        return SpoolFate::kSetAside;
    }
    // Recipients the server took, or refused for good, are not tried again.
    if (d.delivered_some || !d.refused.empty()) r.rcpt = d.retry;
    if (!d.refused.empty()) Log_Err("SendMail_ErrTry refused=" + d.error + "/SUBJECT=" + r.subject);
    if (count_try) {
        if (r.tries >= kSpoolMaxTry) {
            Set_Aside(path, r);
            return SpoolFate::kSetAside;
        }
        r.tries += 1;
    }
    if (int e = Record_Write(path, r)) VB_Err_Errno(e, path, "SendMail_ErrTry", 0);
    return SpoolFate::kKept;
}

} // namespace

std::string Spool_Lock_Path() { return Folder() + "SPOOL.LCK"; }

int Spool_Add(const std::string& error, const std::string& server, const std::string& recipients,
              const std::string& sender, const std::string& subject, const std::string& body,
              const std::string& attachments, std::string& record_path) {
    record_path.clear();
    if (recipients.empty()) {
        Log_Err("SendMail_ErrLog / no ToMail Address:" + error + "/SUBJECT=" + subject);
        return -1;
    }
    if (sender.empty()) {
        Log_Err("SendMail_ErrLog / no FromMail Address:" + error + "/SUBJECT=" + subject);
        return -1;
    }
    const std::string folder = Folder();
    const std::string counter = folder + "ERR.CNT";
    long long n = Counter_Read(counter);
    // A record of that number left by an older counter is never overwritten.
    while (File_Exist(folder + Number_Name(n) + ".TRY") || File_Exist(folder + Number_Name(n) + ".ERR")) ++n;
    const std::string num = Number_Name(n);

    SpoolRecord r;
    r.error = error;
    r.server = server;
    r.to = recipients;
    r.from = sender;
    r.subject = subject;
    r.message = body;
    std::set<std::string> used;
    bool names_needed = false;
    auto undo = [&] {
        for (const std::string& c : r.files) ::unlink((folder + c).c_str());
    };
    for (const std::string& path : Mail_Split(attachments, "\t")) {
        if (path.empty() || !Mail_File_Exists(path)) continue;
        const std::string own = Path_FileName(path);
        const std::string item = Unique_Item(num, own, used);
        if (int e = Copy_Private(path, folder + item)) {
            // Without its attachment the mail would go out incomplete: nothing is spooled.
            Log_Err("SendMail_ErrLog / attachment not spooled (" + std::to_string(e) + "):" + path +
                    "/SUBJECT=" + subject);
            undo();
            return -1;
        }
        r.files.push_back(item);
        r.names.push_back(own);
        names_needed |= Spool_Item_Own_Name(item) != own;
    }
    if (!names_needed) r.names.clear();
    const std::string path = folder + num + ".TRY";
    if (int e = Record_Write(path, r)) {
        Log_Err("SendMail_ErrLog / record not written (" + std::to_string(e) + "):" + path + "/SUBJECT=" + subject);
        undo();
        return -1;
    }
    // The record counter need not reach the disk: one that falls back after a
    // power cut only makes the next record skip the numbers still in use.
    if (int e = Counter_Write(counter, n + 1, false)) VB_Err_Errno(e, counter, "SendMail_ErrLog", 0);
    record_path = path;
    return static_cast<int>(n);
}

int SendMail_ErrLog(const std::string& error, const std::string& server, const std::string& recipients,
                    const std::string& sender, const std::string& subject, const std::string& body,
                    const std::string& attachments) {
    SpoolLock lock(Spool_Lock_Path(), true);
    std::string path;
    return Spool_Add(error, server, recipients, sender, subject, body, attachments, path);
}

void Spool_Remove(const std::string& record_path) {
    SpoolRecord r;
    (void)Record_Read(record_path, r); // an unreadable record still goes, without attachments to name
    Record_Remove(record_path, r);
}

SpoolFate Spool_Settle(const std::string& path, const MailDelivery& d, bool count_try) {
    SpoolRecord r;
    // A record that cannot be read is not rewritten from nothing; delivered,
    // it goes all the same.
    if (!Record_Read(path, r) && !d.error.empty()) return SpoolFate::kKept;
    return Record_Settle(path, r, d, count_try);
}

SpoolPass Spool_Retry_Pass() {
    SpoolPass pass;
    MailSettings& s = Bsmtp();
    if (s.outlook) return pass;
    SpoolLock lock(Spool_Lock_Path(), false);
    if (!lock.held()) {
        pass.busy = true;
        return pass;
    }
    const std::string folder = Folder();
    std::vector<std::string> names;
    File_List(names, folder + "*.TRY");
    if (names.empty()) return pass;
    // POP before SMTP only where a POP server is named: without one there is
    // nothing to log in to, and nothing to report.
    if (!s.pop_server.empty() && POP_Auth_Chk("", "", "") == 0)
        Log_Err("SendMail_ErrTry POP_Auth_Chk Err " + Time_Str("yyyy/mm/dd - hh:nn:ss"));

    for (const std::string& name : names) {
        const std::string path = folder + name;
        SpoolRecord r;
        if (!Record_Read(path, r)) continue;
        std::vector<std::string> copies;
        const std::string attachments = Attachments_Back(path, r, copies);
        std::string sender = Sender_Without_Login(r.from);
        if (s.auth == "SMTP") sender = Sender_With_Login(sender);
        MailDelivery d = SendMail_Delivery(r.server, r.to, sender, r.subject, r.message, attachments, r.rcpt);
        if (Record_Settle(path, r, d, true) == SpoolFate::kSent)
            ++pass.sent;
        else
            ++pass.failed;
        for (const std::string& c : copies) ::unlink(c.c_str());
    }
    return pass;
}

int SendMail_ErrTry() {
    SpoolPass pass = Spool_Retry_Pass();
    return pass.busy ? -1 : pass.sent;
}

long long Mail_ID_Next() {
    const std::string path = Bsmtp().mail_id;
    SpoolLock lock(path + ".LCK", true);
    long long n = Counter_Read(path);
    if (n <= 0) n = 1;
    if (int e = Counter_Write(path, n + 1, true)) VB_Err_Errno(e, path, "Mail_ID_Next", 0);
    return n;
}

} // namespace trv
