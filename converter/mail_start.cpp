#include "converter/mail_start.h"

#include "shared/base/program_names.h"
#include "shared/files/fileops.h"
#include "shared/platform/paths.h"
#include "shared/platform/process.h"
#include "shared/runtime/log.h"

#include <cstring>

namespace trv {

namespace {

// The mail sender runs on after it was started (it shows its own windows);
// its end is collected, so that no finished child stays behind as long as
// this program lives.
int start_reaped(const std::vector<std::string>& argv) {
    ProcessOptions opt;
    opt.wait = false;
    opt.reap = true;
    const ProcessResult r = Process_Run(argv, opt);
    if (!r.started) {
        Log_Err("Start_K3614 " + argv[0] + ": " + std::strerror(r.error));
        return 0;
    }
    return r.pid;
}

} // namespace

std::string Mail_Program() { return Exe_Folder() + kProgramMailer; }

std::string Mail_Job_Line(const std::string& to, const std::string& subject, const std::string& body,
                          const std::string& attachment, const std::string& dialog, const std::string& cc,
                          const std::string& bcc) {
    return attachment + "/" + to + "/" + subject + "/" + body + "/" + dialog + "/" + cc + "/" + bcc;
}

int Start_K3614_With(const std::string& program, const std::string& to, const std::string& subject,
                     const std::string& body, const std::string& attachment, const std::string& dialog,
                     const std::string& cc, const std::string& bcc) {
    // One argument, never a shell: the job line holds the user's texts.
    return start_reaped({program, Mail_Job_Line(to, subject, body, attachment, dialog, cc, bcc)}) > 0 ? 1 : 0;
}

int Start_K3614(const std::string& to, const std::string& subject, const std::string& body,
                const std::string& attachment, const std::string& dialog, const std::string& cc,
                const std::string& bcc) {
    return Start_K3614_With(Mail_Program(), to, subject, body, attachment, dialog, cc, bcc);
}

int Start_K3614_Settings() {
    std::string program = Mail_Program();
    if (!File_Exist(program)) program = Which(kProgramMailer);
    if (program.empty()) return 0;
    return start_reaped({program});
}

} // namespace trv
