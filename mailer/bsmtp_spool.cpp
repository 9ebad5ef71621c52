#include "mailer/bsmtp_spool.h"

#include "mailer/bsmtp_send.h"
#include "mailer/bsmtp_settings.h"
#include "mailer/mail_text.h"
#include "mailer/mail_transfer.h"
#include "mailer/spool_lock.h"
#include "shared/base/clock_format.h"
#include "shared/files/fileops.h"
#include "shared/jcode/jcode.h"
#include "shared/platform/paths.h"
#include "shared/runtime/error_report.h"
#include "shared/runtime/log.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>
#include <vector>

namespace trv {
namespace {

struct Record {
    std::string error, server, to, from, subject, message, files;
    int tries = 1;
};

const char* const kTags[] = {"ERR_MSG", "SMTP_SERVER", "TO", "FROM", "SUBJECT", "MESSAGE", "FILE", "TRY"};

std::string Folder() { return Folder_Slash(Bsmtp().send_err); }

std::string Number_Name(long long n) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%08lld", n);
    return buf;
}

// The sender as the spool keeps it: the login and password that may follow a TAB stay out.
std::string Sender_Without_Login(const std::string& sender) { return sender.substr(0, sender.find('\t')); }

std::string Record_Text(const Record& r) {
    const std::string values[] = {r.error,   r.server,  r.to,    Sender_Without_Login(r.from),
                                  r.subject, r.message, r.files, std::to_string(r.tries)};
    std::string text;
    for (int i = 0; i < 8; ++i)
        text += std::string("<") + kTags[i] + ">" + values[i] + "</" + kTags[i] + ">\r\n";
    return text;
}

std::size_t Find_NoCase(const std::string& text, const std::string& what, std::size_t from) {
    auto it = std::search(text.begin() + static_cast<std::ptrdiff_t>(std::min(from, text.size())), text.end(),
                          what.begin(), what.end(), [](char a, char b) {
                              return std::toupper(static_cast<unsigned char>(a)) ==
                                     std::toupper(static_cast<unsigned char>(b));
                          });
    return it == text.end() ? std::string::npos : static_cast<std::size_t>(it - text.begin());
}

std::string Tag(const std::string& text, const std::string& tag) {
    std::string open = "<" + tag + ">", close = "</" + tag + ">";
    auto a = Find_NoCase(text, open, 0);
    if (a == std::string::npos) return {};
    a += open.size();
    auto b = Find_NoCase(text, close, a);
    return text.substr(a, b == std::string::npos ? std::string::npos : b - a);
}

bool Record_Read(const std::string& path, Record& r) {
    std::string bytes;
    if (Path_Read_All(path, bytes) != 0) return false;
    std::string text = Cp932_Dec(bytes);
    r.error = Tag(text, "ERR_MSG");
    r.server = Tag(text, "SMTP_SERVER");
    r.to = Tag(text, "TO");
    r.from = Tag(text, "FROM");
    r.subject = Tag(text, "SUBJECT");
    r.message = Tag(text, "MESSAGE");
    r.files = Tag(text, "FILE");
    r.tries = std::atoi(Tag(text, "TRY").c_str());
    return true;
}

int Record_Write(const std::string& path, const Record& r) {
    return File_Replace_Atomic(path, Cp932_Enc(Record_Text(r)), 0600, true);
}

long long Counter_Read(const std::string& path) {
    std::string bytes;
    if (Path_Read_All(path, bytes) != 0) return 0;
    return std::atoll(bytes.c_str());
}

int Counter_Write(const std::string& path, long long n, bool durable) {
    return File_Replace_Atomic(path, std::to_string(n), 0644, durable);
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

    Record r;
    r.error = error;
    r.server = server;
    r.to = recipients;
    r.from = sender;
    r.subject = subject;
    r.message = body;
    std::vector<std::string> copied;
    for (const std::string& path : Mail_Split(attachments, "\t")) {
        if (path.empty() || !File_Exist(path)) continue;
        PathParts p = Path_Split(path);
        std::string ext = p.ext;
        while (!ext.empty() && ext.back() == ' ') ext.pop_back();
        std::string item = num + "-" + p.base + (ext == "." ? "" : ext);
        if (int e = File_Copy_Atomic(path, folder + item)) {
            // Without its attachment the mail would go out incomplete: nothing is spooled.
            Log_Err("SendMail_ErrLog / attachment not spooled (" + std::to_string(e) + "):" + path +
                    "/SUBJECT=" + subject);
            for (const std::string& c : copied) ::unlink((folder + c).c_str());
            return -1;
        }
        copied.push_back(item);
        if (!r.files.empty()) r.files += "/";
        r.files += item;
    }
    const std::string path = folder + num + ".TRY";
    if (int e = Record_Write(path, r)) {
        Log_Err("SendMail_ErrLog / record not written (" + std::to_string(e) + "):" + path + "/SUBJECT=" + subject);
        for (const std::string& c : copied) ::unlink((folder + c).c_str());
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

int Spool_Set_Error(const std::string& record_path, const std::string& error) {
    Record r;
    if (!Record_Read(record_path, r)) return ENOENT;
    r.error = error;
    return Record_Write(record_path, r);
}

void Spool_Remove(const std::string& record_path) {
    Record r;
    if (Record_Read(record_path, r))
        for (const std::string& item : Mail_Split(r.files, "/"))
            if (!item.empty()) ::unlink((Folder() + item).c_str());
    ::unlink(record_path.c_str());
}

int SendMail_ErrTry() {
    MailSettings& s = Bsmtp();
    if (s.outlook) return 0;
    SpoolLock lock(Spool_Lock_Path(), false);
    if (!lock.held()) return -1;
    const std::string folder = Folder();
    std::vector<std::string> names;
    File_List(names, folder + "*.TRY");
    if (names.empty()) return 0;
    if (POP_Auth_Chk("", "", "") == 0) Log_Err("SendMail_ErrTry POP_Auth_Chk Err " + Time_Str("yyyy/mm/dd - hh:nn:ss"));

    int sent = 0;
    for (const std::string& name : names) {
        const std::string path = folder + name;
        Record r;
        if (!Record_Read(path, r)) continue;
        // The attachments go out under their own names (the text after the
        // record number), copied into a folder of their own so that no name
        // can land on the spool's counter, lock or another record.
        const std::string retry = folder + "RETRY/";
        Dir_Make(retry);
        std::vector<std::string> copies;
        std::string attachments;
        for (const std::string& item : Mail_Split(r.files, "/")) {
            if (item.empty()) continue;
            auto dash = item.find('-');
            std::string own = retry + (dash == std::string::npos ? item : item.substr(dash + 1));
            if (File_Copy_Atomic(folder + item, own) != 0) continue;
            copies.push_back(own);
            if (!attachments.empty()) attachments += "\t";
            attachments += own;
        }
        std::string sender = Sender_Without_Login(r.from);
        if (s.auth == "SMTP") sender = Sender_With_Login(sender);
        std::string answer = SendMail(r.server, r.to, sender, r.subject, r.message, attachments);
        if (answer.empty()) {
            Spool_Remove(path);
            ++sent;
        } else if (r.tries < kSpoolMaxTry) {
            r.error = answer;
            r.tries += 1;
            if (int e = Record_Write(path, r)) VB_Err_Errno(e, path, "SendMail_ErrTry", 0);
        } else {
            Log_Err("SendMail_ErrTry Err=" + answer + "/SUBJECT=" + r.subject);
            r.error = answer;
            if (int e = Record_Write(path, r)) VB_Err_Errno(e, path, "SendMail_ErrTry", 0);
            std::string err_path = path.substr(0, path.size() - 4) + ".ERR";
            if (::rename(path.c_str(), err_path.c_str()) != 0) VB_Err_Errno(errno, path, "SendMail_ErrTry", 0);
        }
        for (const std::string& c : copies) ::unlink(c.c_str());
    }
    return sent;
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
