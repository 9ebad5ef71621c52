#include "converter/mail_start.h"

#include "converter/conversion_run.h"
#include "shared/platform/process.h"
#include "shared/runtime/log.h"

#include <cstring>

namespace trv {

std::string Mail_Job_Line(const std::string& to, const std::string& subject, const std::string& body,
                          const std::string& attachment, const std::string& dialog, const std::string& cc,
                          const std::string& bcc) {
    return attachment + "/" + to + "/" + subject + "/" + body + "/" + dialog + "/" + cc + "/" + bcc;
}

int Start_K3614_With(const std::string& program, const std::string& to, const std::string& subject,
                     const std::string& body, const std::string& attachment, const std::string& dialog,
                     const std::string& cc, const std::string& bcc) {
    ProcessOptions opt;
    opt.wait = false;
    // One argument, never a shell: the job line holds the user's texts.
    const ProcessResult r = Process_Run({program, Mail_Job_Line(to, subject, body, attachment, dialog, cc, bcc)}, opt);
    if (r.started) return 1;
    Log_Err("Start_K3614 " + program + ": " + std::strerror(r.error));
    return 0;
}

int Start_K3614(const std::string& to, const std::string& subject, const std::string& body,
                const std::string& attachment, const std::string& dialog, const std::string& cc,
                const std::string& bcc) {
    return Start_K3614_With(Mail_Program(), to, subject, body, attachment, dialog, cc, bcc);
}

} // namespace trv
