/*
 * Starts the mail sender: reads a mail job from the command line against the mail program settings
 * and sends it the way those settings choose, or, without a job, runs the mail program window when
 * one was installed. A job goes to another program for the "EXE" choice; otherwise a job without a
 * compose window goes out through SMTP when its settings are complete, and the rest go to the
 * desktop's mail path or Outlook.
 */
#include "mailer/k3614.h"

#include "mailer/bsmtp_send.h"
#include "mailer/bsmtp_settings.h"
#include "mailer/mail_client.h"
#include "mailer/mail_text.h"
#include "shared/base/program_names.h"
#include "shared/files/fileops.h"
#include "shared/platform/paths.h"
#include "shared/platform/process.h"
#include "shared/runtime/log.h"
#include "shared/runtime/ui.h"

#include <cstdio>
#include <unistd.h>

namespace trv {
namespace {

// Stays null unless the windows module installs the window before K3614_Main runs.
MailWindowRun g_window = nullptr;

std::string Current_Folder() {
    char buf[4096];
    // When the current folder cannot be read, "/" is used.
    return ::getcwd(buf, sizeof buf) ? Folder_Slash(buf) : std::string("/");
}

// The program gets the attachment as its only argument and is not waited for; 0 once it started.
int Send_Exe(const MailJob& job, const MailProgramSettings& s) {
    if (Mail_File_Exists(s.program)) {
        ProcessOptions opt;
        opt.wait = false;
        opt.reap = true;
        if (Process_Run({s.program, job.attachment}, opt).started) return 0;
    }
    Msg_Box("ERR=" + s.program);
    return 1;
}

// No desktop client sends without its compose window; with SMTP settings
// the mail goes out through them instead. 0 sent; 1 not (kept in the spool
// for the retry pass, and the user is told).
int Send_Smtp(const MailJob& job) {
    std::string sender, error;
    const int pop_check = Bsmtp().auth == "POP" ? 1 : 0;
    const std::string result =
        BSMTP_SEND_LOG(job.to, job.subject, job.body, job.attachment, pop_check, sender, job.cc, job.bcc, error);
    // An empty result means every recipient took the mail.
    if (result.empty()) return 0;
    Msg_Box("メールを送信できませんでした (後で再送します)\r\n" + result);
    return 1;
}

} // namespace

void Mail_Window_Set(MailWindowRun run) { g_window = run; }

bool Smtp_Settings_Complete() {
    // The file must exist first, so defaults alone never count as complete settings.
    if (!File_Exist(Bsmtp_Ini_Path())) return false;
    Bsmtp_Ensure_Loaded();
    const MailSettings& s = Bsmtp();
    if (s.smtp_server.empty() || s.port.empty() || s.agent.empty()) return false;
    // A password is needed only when the login is checked with SMTP.
    return s.auth != "SMTP" || !s.password.empty();
}

int Mail_Job_Send(const MailJob& job, const MailProgramSettings& s) {
    // "EXE" wins whether or not the job asked for a compose window.
    if (s.choice == "EXE") return Send_Exe(job, s);
    if (!job.dialog) {
        if (Smtp_Settings_Complete()) return Send_Smtp(job);
        // The user is told before the compose window opens instead of the silent send.
        Ui().Notice("SMTP の送信設定がないため、メールの作成画面を開きます", "MAPI 送信", 3);
    }
    const int r = s.choice == "OUTLOOK" ? Outlook_Send(job.to, job.subject, job.body, job.attachment, "", -1)
                                        : Send(job.to, job.subject, job.body, job.attachment, true, job.cc, job.bcc);
    // A user who cancels in the compose window counts as handed over.
    if (r == kMapiSuccess || r == kMapiUserAbort) return 0;
    // The user asked for the mail and would otherwise see nothing happen.
    const std::string why = MAPI_ErrText(r);
    // Only the desktop path's failures are logged; Outlook's are just shown.
    if (s.choice != "OUTLOOK") Log_Err(why);
    Msg_Box("メールソフトに渡せませんでした\r\n" + why + "\r\n" + job.attachment);
    return 1;
}

int K3614_Main(int argc, char** argv) {
    Program_Name_Set(kProgramMailer);
    // Where the SMTP module's Outlook option hands its mail.
    Bsmtp_Outlook_Set([](const std::string& to, const std::string& cc, const std::string& bcc,
                         const std::string& subject, const std::string& body, const std::string& files) {
        // Send2's last argument is false, so this hand-off never opens a window.
        const int r = Send2(to, cc, bcc, subject, body, files, false);
        return r == kMapiSuccess ? std::string() : MAPI_ErrText(r);
    });
    MailProgramSettings s;
    (void)Mail_Program_Ini_Load(s);
    const MailJob job = Mail_Job_Read(std::vector<std::string>(argv + 1, argv + argc), s, Current_Folder());
    // A job with an attachment is sent, and its result is the exit code.
    if (!job.attachment.empty()) return Mail_Job_Send(job, s);
    if (g_window) return g_window();
    std::fprintf(stderr,
                 "K3614: no mail job (\"file/to/subject/body/dialog/cc/bcc\"); the settings window needs a display\n");
    // 2: no job and no window to show.
    return 2;
}

} // namespace trv
