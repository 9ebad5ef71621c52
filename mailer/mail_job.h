#pragma once
// The mail sender's start-up input: its small settings file "<program>.ini"
// (how a job is handed over, default copies) and the one-line mail job
// "attachment/to/subject/body/dialog/cc/bcc" that other programs start it with.
#include <string>
#include <vector>

namespace trv {

// "<program>.ini": four lines, CP932, each ended by CR LF.
struct MailProgramSettings {
    std::string choice;   // "EXPRESS", "OUTLOOK", "EXE"; anything else is the desktop's mail path
    std::string program;  // the program of the "EXE" choice
    std::string cc;       // default copies
    std::string bcc;
};

// Path of the file: <program folder of the mail settings><program>.ini.
[[nodiscard]] std::string Mail_Program_Ini_Path();
// Reads the file; a missing file leaves every setting empty, lines beyond
// the fourth are ignored. 1 when the file was read, else 0.
int Mail_Program_Ini_Load(MailProgramSettings& s);
// Writes the four lines (atomically, readable by the owner only, like the
// SMTP settings beside it). 1 done, 0 not (logged).
int Mail_Program_Ini_Save(const MailProgramSettings& s);

// One job as read from the command line.
struct MailJob {
    std::string attachment;  // completed to a full path; "" = no job (the settings window opens)
    std::string to, subject, body, cc, bcc;
    bool dialog = true;      // show the compose window
};

// The fields of the command line. One argument is the job text: the longest
// leading part of it that names a file is the attachment (paths hold "/"),
// the rest splits at "/"; a text without such a part splits at "/", or at
// "|" when it holds no "/". Several arguments are the fields themselves.
// `cwd` (ending with "/") decides relative paths.
[[nodiscard]] std::vector<std::string> Mail_Job_Fields(const std::vector<std::string>& args, const std::string& cwd);

// The job: fields, "\n" in the body as line breaks, the dialog choice, the
// default copies, a relative attachment completed with `cwd`, and a path
// naming no file retried once without its last character.
[[nodiscard]] MailJob Mail_Job_Read(const std::vector<std::string>& args, const MailProgramSettings& s,
                                    const std::string& cwd);

} // namespace trv
