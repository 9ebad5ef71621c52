#pragma once
// The error spool of the SMTP path: numbered records in SEND_ERR with copies
// of their attachments, and the retry pass that sends them again.
//
// A record holds the error text, the server argument, the recipients, the
// sender, subject, body, the spooled attachment names and the attempt count
// as "<TAG>value</TAG>" lines (CP932, CR LF). It never holds a password: the
// retry takes the login from the settings. Records and the counter ERR.CNT
// are replaced atomically; the spool lock keeps two passes (or a pass and a
// submission) from sending one record twice.
#include <string>

namespace trv {

inline constexpr int kSpoolMaxTry = 4;

// Path of the spool's lock file.
[[nodiscard]] std::string Spool_Lock_Path();

// Writes one record with TRY 1 and copies its (TAB-separated) attachments
// beside it; takes the spool lock. The record number, or -1 when nothing was
// spooled (no recipients, no sender, or the record could not be written; each
// logged).
int SendMail_ErrLog(const std::string& error, const std::string& server, const std::string& recipients,
                    const std::string& sender, const std::string& subject, const std::string& body,
                    const std::string& attachments);

// As SendMail_ErrLog for a caller that holds the spool lock; `record_path`
// gets the record's path.
int Spool_Add(const std::string& error, const std::string& server, const std::string& recipients,
              const std::string& sender, const std::string& subject, const std::string& body,
              const std::string& attachments, std::string& record_path);

// Replaces the error text of a record (caller holds the lock). 0 or errno.
int Spool_Set_Error(const std::string& record_path, const std::string& error);

// Deletes a record and its spooled attachments (caller holds the lock).
void Spool_Remove(const std::string& record_path);

// One retry pass over the waiting ".TRY" records. The number of mails sent;
// -1 when another pass holds the spool, 0 under the Outlook option.
int SendMail_ErrTry();

// The next mail number from MAIL.ID (starting at 1).
[[nodiscard]] long long Mail_ID_Next();

} // namespace trv
