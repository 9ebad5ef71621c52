/*
 * Turns the mail sender's command line into a MailJob and keeps its four-line settings file.
 * Mail_Job_Read gets the fields from Mail_Job_Fields, which checks the file system to find where
 * an attachment path ends. It then fills the job, and empty copy fields fall back to the loaded
 * MailProgramSettings.
 */
#include "mailer/mail_job.h"

#include "mailer/bsmtp_settings.h"
#include "mailer/mail_text.h"
#include "shared/base/codepage.h"
#include "shared/base/text_search.h"
#include "shared/base/text_split.h"
#include "shared/files/fileops.h"
#include "shared/files/record_files.h"
#include "shared/platform/fd_io.h"
#include "shared/platform/files.h"
#include "shared/platform/paths.h"
#include "shared/runtime/error_report.h"


namespace trv {
namespace {

constexpr std::size_t kFields = 7;

std::string Full(const std::string& path, const std::string& cwd) {
    // Empty and absolute paths pass unchanged; any other path is appended to cwd, which first gets
    // a trailing slash.
    if (path.empty() || path[0] == '/') return path;
    return Folder_Slash(cwd) + path;
}

std::string Line_Breaks(std::string body) {
    for (const char* mark : {"\\n", "\\N"})
        for (auto p = body.find(mark); p != std::string::npos; p = body.find(mark, p + 2)) body.replace(p, 2, "\r\n");
    return body;
}

// Drops the last character (a whole UTF-8 sequence).
std::string Without_Last(const std::string& text) {
    const std::size_t n = U8_Len(text);
    return n == 0 ? text : U8_Left(text, n - 1);
}

} // namespace

std::string Mail_Program_Ini_Path() { return Bsmtp_Program_Folder() + Program_Name() + ".ini"; }

int Mail_Program_Ini_Load(MailProgramSettings& s) {
    // Resetting first means a missing or unreadable file leaves every setting empty; a failed read
    // returns 0, while a file of fewer than four lines still returns 1.
    s = MailProgramSettings{};
    const std::string path = Mail_Program_Ini_Path();
    if (!File_Exist(path)) return 0;
    std::string text;
    if (FileLoad_Buf(text, path) != 0) return 0;
    std::vector<std::string> lines = Str_Split2(text, "\r\n");
    std::string* into[] = {&s.choice, &s.program, &s.cc, &s.bcc};
    for (std::size_t i = 0; i < lines.size() && i < 4; ++i) *into[i] = lines[i];
    return 1;
}

int Mail_Program_Ini_Save(const MailProgramSettings& s) {
    const std::string path = Mail_Program_Ini_Path();
    const std::string text = s.choice + "\r\n" + s.program + "\r\n" + s.cc + "\r\n" + s.bcc + "\r\n";
    if (!Folder_Make(Path_Folder(path), 0700)) return 0;
    if (int e = File_Replace_Atomic(path, Ansi_FromUtf8(text), 0600, true)) {
        VB_Err_Errno(e, path, "Form1_Save", 0);
        return 0;
    }
    return 1;
}

std::vector<std::string> Mail_Job_Fields(const std::vector<std::string>& args, const std::string& cwd) {
    if (args.size() > 1) return {args.begin(), args.begin() + std::min(args.size(), kFields)};
    if (args.empty()) return {};
    const std::string& text = args[0];
    std::vector<std::string> fields;
    if (text.find('/') != std::string::npos) {
        // Scanning from the last slash backward finds the longest prefix naming a file. For
        // "/tmp/a.txt/b@x/Hi" with /tmp/a.txt present, "/tmp/a.txt/b@x" fails, then "/tmp/a.txt"
        // wins and "b@x/Hi" splits into the rest. A slash at index 0 ends the scan.
        for (std::size_t slash = text.rfind('/'); slash != std::string::npos && slash > 0;
             slash = text.rfind('/', slash - 1)) {
            if (!Mail_File_Exists(Full(text.substr(0, slash), cwd))) continue;
            fields = Str_Split2(text.substr(slash + 1), "/");
            fields.insert(fields.begin(), text.substr(0, slash));
            break;
        }
        // A path in a "|"-separated job.
        if (fields.empty() && text.find('|') != std::string::npos && Mail_File_Exists(Full(text.substr(0, text.find('|')), cwd)))
            fields = Str_Split2(text, "|");
        if (fields.empty()) fields = Str_Split2(text, "/");
    } else if (text.find('|') != std::string::npos) {
        // A single argument holding neither "/" nor "|" yields no fields, so Mail_Job_Read returns
        // a job without an attachment.
        fields = Str_Split2(text, "|");
    }
    if (fields.size() > kFields) fields.resize(kFields);
    return fields;
}

MailJob Mail_Job_Read(const std::vector<std::string>& args, const MailProgramSettings& s, const std::string& cwd) {
    std::vector<std::string> f = Mail_Job_Fields(args, cwd);
    f.resize(kFields);
    MailJob job;
    job.to = f[1];
    job.subject = f[2];
    job.body = Line_Breaks(f[3]);
    const std::string choice = Str_UCase(f[4]);
    // Empty, RUN or TRUE (in any case) leave the dialog shown; any other value shows it only when
    // there is no recipient.
    if (!f[4].empty() && choice != "RUN" && choice != "TRUE") job.dialog = job.to.empty();
    job.cc = f[5].empty() ? s.cc : f[5];
    job.bcc = f[6].empty() ? s.bcc : f[6];
    if (f[0].empty()) return job;
    job.attachment = Full(f[0], cwd);
    if (!Mail_File_Exists(job.attachment)) job.attachment = Without_Last(job.attachment);
    return job;
}

} // namespace trv
