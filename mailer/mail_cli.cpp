#include "mailer/mail_cli.h"

#include "mailer/bsmtp_read.h"
#include "mailer/bsmtp_send.h"
#include "mailer/bsmtp_settings.h"
#include "mailer/bsmtp_spool.h"
#include "mailer/mail_text.h"
#include "shared/base/program_names.h"
#include "shared/files/fileops.h"
#include "shared/platform/paths.h"

#include <cstring>
#include <filesystem>
#include <iostream>
#include <iterator>
#include <unistd.h>

namespace trv {
namespace {

constexpr const char* kUsage =
    "usage: K3614 --send-spool                one retry pass; exit 1 when any record failed\n"
    "       K3614 --send TO SUBJECT FILE...   body on standard input\n"
    "       K3614 --read MAIL.eml             Subject/From/To/Cc/Date lines, File: lines,\n"
    "                                         then a line \"Body:\" and the body to the end\n";

std::string Joined(const std::string& entries) {
    std::string out = entries;
    for (auto p = out.find("\r\n"); p != std::string::npos; p = out.find("\r\n", p)) out.replace(p, 2, ", ");
    return out;
}

// The SMTP settings and the spool folders every entry works in; says so
// when the folders cannot be made.
bool Settings_Loaded(std::ostream& err) {
    if (BSMTP_INI_LOAD()) return true;
    err << "K3614: the spool folder cannot be made: " << Bsmtp().spool << "\n";
    return false;
}

int Send_Spool(std::ostream& out, std::ostream& err) {
    if (!Settings_Loaded(err)) return 1;
    SpoolPass pass = Spool_Retry_Pass();
    if (pass.busy) {
        err << "K3614: another retry pass is running\n";
        return 0;
    }
    out << "sent " << pass.sent << "\n";
    if (pass.failed == 0) return 0;
    err << "K3614: " << pass.failed << " not sent (kept for the next pass, or set aside as .ERR in "
        << Bsmtp().send_err << "; see K3614.ERR)\n";
    return 1;
}

int Send(const std::vector<std::string>& args, std::istream* body_in, std::ostream& err) {
    if (args.size() < 3) {
        err << kUsage;
        return 2;
    }
    std::string files;
    for (std::size_t i = 3; i < args.size(); ++i) {
        std::error_code ec;
        std::string path = std::filesystem::absolute(args[i], ec).string();
        // Quotes are part of a name here, not around it.
        if (ec || !Mail_File_Exists(path)) {
            err << "K3614: no such file: " << args[i] << "\n";
            return 2;
        }
        if (!files.empty()) files += "\r\n";
        files += path;
    }
    std::string body;
    if (body_in) body.assign(std::istreambuf_iterator<char>(*body_in), std::istreambuf_iterator<char>());
    if (!Settings_Loaded(err)) return 1;
    // Without a server or a sender nothing can go out, and a spooled record
    // could never leave: say so instead of promising a retry.
    if (Bsmtp().smtp_server.empty() || Bsmtp().agent.empty()) {
        err << "K3614: not sent: the SMTP settings name no " << (Bsmtp().smtp_server.empty() ? "server" : "sender")
            << " (" << Bsmtp_Ini_Path() << ")\n";
        return 1;
    }
    std::string sender, error;
    const int pop_check = Bsmtp().auth == "POP" ? 1 : 0;
    SpoolFate fate = SpoolFate::kSent;
    std::string result = BSMTP_SEND_LOG(args[1], args[2], body, files, pop_check, sender, "", "", error, &fate);
    if (result.empty()) return 0;
    if (fate == SpoolFate::kKept)
        err << "K3614: not sent, kept for retry: " << result << "\n";
    else
        err << "K3614: not sent: " << result << "\n";
    return 1;
}

int Read(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.size() != 2) {
        err << kUsage;
        return 2;
    }
    if (!Mail_File_Exists(args[1])) {
        err << "K3614: no such file: " << args[1] << "\n";
        return 2;
    }
    // Attachments go into the spool's TEMP: without it they would be dropped
    // while the rest of the mail still printed as if all were read.
    if (!Settings_Loaded(err)) return 1;
    MailFields f;
    BSMTP_READ(args[1], f);
    if (f.subject.empty() && f.sender.empty() && f.to.empty() && f.body.empty() && f.files.empty()) {
        err << "K3614: no mail read from " << args[1] << "\n";
        return 1;
    }
    // The body comes last, after a line "Body:" of its own, and runs to the
    // end as it is: no line of it can pass for a field or an attachment.
    out << "Subject: " << f.subject << "\n"
        << "From: " << Joined(f.sender) << "\n"
        << "To: " << Joined(f.to) << "\n"
        << "Cc: " << Joined(f.cc) << "\n"
        << "Date: " << f.date1 << (f.date2.empty() ? "" : " ") << f.date2 << "\n";
    for (const std::string& file : f.files) out << "File: " << file << "\n";
    out << "Body:\n" << f.body;
    return 0;
}

} // namespace

bool Mail_Cli_Wanted(int argc, char** argv) {
    if (argc < 2) return false;
    return std::strcmp(argv[1], "--send-spool") == 0 || std::strcmp(argv[1], "--send") == 0 ||
           std::strcmp(argv[1], "--read") == 0 || std::strcmp(argv[1], "--help") == 0;
}

int Mail_Cli_Run(const std::vector<std::string>& args, std::istream* body_in, std::ostream& out,
                 std::ostream& err) {
    Program_Name_Set(kProgramMailer);
    if (args.empty()) {
        err << kUsage;
        return 2;
    }
    if (args[0] == "--help" && args.size() == 1) {
        out << kUsage;
        return 0;
    }
    if (args[0] == "--send-spool" && args.size() == 1) return Send_Spool(out, err);
    if (args[0] == "--send") return Send(args, body_in, err);
    if (args[0] == "--read") return Read(args, out, err);
    err << kUsage;
    return 2;
}

int Mail_Cli_Main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    // A body comes on standard input only from a pipe or a file, never from a terminal.
    std::istream* body = ::isatty(0) ? nullptr : &std::cin;
    return Mail_Cli_Run(args, body, std::cout, std::cerr);
}

} // namespace trv
