#pragma once
// Handing a mail to the mail sender K3614: the one-line job it reads
// ("attachment/to/subject/body/dialog/cc/bcc") and its start. Every mail
// sender started here is reaped when it ends, so a long-lived converter (the
// session part) gathers no finished children.
#include <string>

namespace trv {

// The mail sender beside this program.
[[nodiscard]] std::string Mail_Program();

// The seven fields joined by "/". The line has no escaping: a "/" inside a
// field shifts the later fields on the receiving side.
[[nodiscard]] std::string Mail_Job_Line(const std::string& to, const std::string& subject, const std::string& body,
                                        const std::string& attachment, const std::string& dialog,
                                        const std::string& cc, const std::string& bcc);

// Starts `program` with the job line as its one argument, not waited for.
// 1 started, 0 not (reported as the launcher reports).
int Start_K3614_With(const std::string& program, const std::string& to, const std::string& subject,
                     const std::string& body, const std::string& attachment, const std::string& dialog,
                     const std::string& cc, const std::string& bcc);

// The same with the mail sender beside this program.
int Start_K3614(const std::string& to, const std::string& subject, const std::string& body,
                const std::string& attachment, const std::string& dialog, const std::string& cc,
                const std::string& bcc);

// The mail sender without a job, so that it shows its settings window: the
// one beside this program, else the one on PATH. The pid started, 0 when none.
int Start_K3614_Settings();

} // namespace trv
