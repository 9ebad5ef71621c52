#include "mailer/bsmtp_settings.h"

#include "shared/base/cipher.h"
#include "shared/base/install_settings.h"
#include "shared/files/fileops.h"
#include "shared/files/record_files.h"
#include "shared/jcode/jcode.h"
#include "shared/platform/files.h"
#include "shared/platform/paths.h"
#include "shared/runtime/error_report.h"
#include "shared/session/secret_store.h"

#include <vector>

namespace trv {
namespace {

std::string g_program_folder;
// Read by Bsmtp_Load_Count.
unsigned long g_loads = 0;

// Only exactly "1" turns a flag on; " 1" or "yes" read as off.
int Flag(const std::string& s) { return s == "1" ? 1 : 0; }
std::string Flag_Text(int v) { return v ? "1" : "0"; }

std::string Join_Path(const std::string& left, const std::string& right) {
    // Both "spool/" and "spool" with "TEMP" give "spool/TEMP", and a trailing backslash also
    // counts as a separator.
    if (left.empty() || left.back() == '/' || left.back() == '\\') return left + right;
    return left + "/" + right;
}

} // namespace

unsigned long Bsmtp_Load_Count() { return g_loads; }

MailSettings& Bsmtp() {
    static MailSettings s;
    return s;
}

void Bsmtp_Program_Folder_Set(const std::string& folder) { g_program_folder = Folder_Slash(folder); }

std::string Bsmtp_Program_Folder() { return g_program_folder.empty() ? Program_Folder() : g_program_folder; }

std::string Bsmtp_Ini_Path() { return Bsmtp_Program_Folder() + Program_Name() + "_MAIL.INI"; }

int BSMTP_INI_LOAD() {
    MailSettings& s = Bsmtp();
    // The reset keeps values from an earlier load out of fields whose lines are missing now.
    s = MailSettings{};
    s.program_folder = Bsmtp_Program_Folder();
    std::vector<std::string> lines;
    int count = 0;
    (void)FileLoad_Line(lines, Bsmtp_Ini_Path(), count);
    // n is the 1-based line number, and a line is used only when the file reaches it.
    auto line = [&](std::size_t n, std::string& into) {
        if (lines.size() >= n) into = lines[n - 1];
    };
    auto flag = [&](std::size_t n, int& into) {
        if (lines.size() >= n) into = Flag(lines[n - 1]);
    };
    line(1, s.interval);
    line(2, s.pop_server);
    line(3, s.smtp_server);
    line(4, s.agent);
    if (lines.size() >= 5) s.password = Password_From_File(SecretKind::Mail, s.agent, lines[4]);
    line(6, s.port);
    line(7, s.outlook_path);
    flag(8, s.outlook);
    line(9, s.kept9);
    line(10, s.spool_root);
    flag(11, s.archive);
    line(12, s.kept12);
    flag(14, s.pop_keep);
    line(15, s.support_address);
    flag(16, s.fault_mail);
    flag(17, s.agent_receive);
    flag(18, s.permission);
    flag(19, s.wakeup);
    line(20, s.wakeup_time);
    line(21, s.auth);
    flag(22, s.signature_on);
    for (std::size_t i = 22; i < lines.size(); ++i) {
        if (i > 22) s.signature += "\r\n";
        s.signature += lines[i];
    }

    s.spool = Folder_Slash(s.spool_root.empty() ? s.program_folder + "BSMTP" : s.spool_root);
    s.temp_folder = Join_Path(s.spool, "TEMP");
    s.send_err = Join_Path(s.spool, "SEND_ERR");
    // A failed folder clears ok, but the remaining folders are still attempted.
    int ok = Folder_Make(s.spool, 0700) ? 1 : 0;
    for (const char* sub : {"TEMP", "SEND_ERR", "UPLOAD_ERR", "UPLOAD_ERR2", "ARCHIVE", "WAIT"})
        ok &= Folder_Make(Join_Path(s.spool, sub), 0700) ? 1 : 0;
    s.mail_ok = s.program_folder + "MAIL.OK";
    s.mail_ng = s.program_folder + "MAIL.NG";
    s.mail_id = s.program_folder + "MAIL.ID";
    // The counter moves even when folder creation failed, so dependent units reread their lists.
    ++g_loads;
    return ok ? 1 : 0;
}

void Bsmtp_Ensure_Loaded() {
    if (Bsmtp().program_folder.empty()) BSMTP_INI_LOAD();
}

int BSMTP_INI_SAVE() {
    const MailSettings& s = Bsmtp();
    std::vector<std::string> v = {s.interval,
                                  s.pop_server,
                                  s.smtp_server,
                                  s.agent,
                                  Password_Save(SecretKind::Mail, s.agent, s.password, Bsmtp_Ini_Path(), 5),
                                  s.port,
                                  s.outlook_path,
                                  Flag_Text(s.outlook),
                                  s.kept9,
                                  s.spool_root,
                                  Flag_Text(s.archive),
                                  s.kept12,
                                  "0",
                                  Flag_Text(s.pop_keep),
                                  s.support_address,
                                  Flag_Text(s.fault_mail),
                                  Flag_Text(s.agent_receive),
                                  Flag_Text(s.permission),
                                  Flag_Text(s.wakeup),
                                  s.wakeup_time,
                                  s.auth,
                                  Flag_Text(s.signature_on)};
    std::string text;
    for (const std::string& l : v) text += l + "\r\n";
    text += s.signature; // the last line goes without a line break
    std::string path = Bsmtp_Ini_Path();
    if (!Folder_Make(Path_Folder(path), 0700)) return 0;
    // A nonzero return is an error number, reported with the path. The text is written
    // CP932-encoded with mode 0600.
    if (int e = File_Replace_Atomic(path, Cp932_Enc(text), 0600, true)) {
        VB_Err_Errno(e, path, "BSMTP_INI_SAVE", 0);
        return 0;
    }
    return 1;
}

} // namespace trv
