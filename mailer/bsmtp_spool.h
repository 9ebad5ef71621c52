#pragma once
// The error spool of the SMTP path: numbered records in SEND_ERR with copies
// of their attachments, and the retry pass that sends them again.
//
// A record (spool_record.h) holds the error text, the server argument, the
// recipients, the sender, subject, body, the spooled attachment names and
// the attempt count. It never holds a password: the retry takes the login
// from the settings. Records, attachments and the counter ERR.CNT are the
// owner's only (0600) and replaced atomically; the spool lock keeps two
// passes (or a pass and a submission) from sending one record twice.
#include "mailer/mail_transfer.h"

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

// What became of a record after an attempt.
enum class SpoolFate {
    kSent,     // every recipient took it: the record and its attachments are gone
    kKept,     // waiting for the next retry pass (only the recipients still to serve)
    kSetAside, // refused for good, or out of tries: renamed to .ERR, logged
};

// Settles a record after an attempt (caller holds the lock): gone when
// delivered to all; else the error kept and, once some recipients took it,
// only the others left to serve; a permanent refusal (5xx) of every
// remaining recipient sets it aside at once. `count_try` adds the attempt to
// TRY (the retry pass does; the first submission is TRY 1 already) and sets
// the record aside after the last try.
SpoolFate Spool_Settle(const std::string& record_path, const MailDelivery& delivery, bool count_try);

// Deletes a record and its spooled attachments (caller holds the lock).
void Spool_Remove(const std::string& record_path);

struct SpoolPass {
    int sent = 0;       // records delivered to every recipient
    int failed = 0;     // records that failed this pass (kept or set aside)
    bool busy = false;  // another pass holds the spool: nothing was done
};

// One retry pass over the waiting ".TRY" records.
SpoolPass Spool_Retry_Pass();

// The retry pass in its old form: the number of mails sent; -1 when another
// pass holds the spool, 0 under the Outlook option.
int SendMail_ErrTry();

// The next mail number from MAIL.ID (starting at 1).
[[nodiscard]] long long Mail_ID_Next();

} // namespace trv
