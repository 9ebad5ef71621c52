#pragma once
// The SMTP settings of the mail sender ("<program>_MAIL.INI" in the program
// folder): one value a line, CP932, CR LF; the password enciphered. Loading
// also fixes the spool folders and the list and counter files.
#include <string>

namespace trv {

struct MailSettings {
    std::string interval = "3";  // detection interval, minutes
    std::string pop_server;      // "host" or "host:port"
    std::string smtp_server;
    std::string agent;           // sender and POP login: "a@b" or "Name <a@b>"
    std::string password;        // clear text in memory only
    std::string port = "587";
    std::string outlook_path;
    int outlook = 0;
    std::string kept9;           // carried through unchanged
    std::string spool_root;      // as stored; empty means <program folder>BSMTP
    int archive = 0;
    std::string kept12;
    int pop_keep = 0;
    std::string support_address;
    int fault_mail = 0;
    int agent_receive = 0;
    int permission = 0;          // allow and deny lists in force
    int wakeup = 0;
    std::string wakeup_time;     // "HH:MM"
    std::string auth;            // "SMTP", "POP" or empty
    int signature_on = 0;
    std::string signature;       // lines joined by CR LF

    // Fixed by the load.
    std::string program_folder;  // ends with "/"
    std::string spool;           // spool root, ends with "/"
    std::string temp_folder;     // <spool>TEMP
    std::string send_err;        // <spool>SEND_ERR
    std::string mail_ok, mail_ng, mail_id;
};

// The settings in memory (one set per program run).
[[nodiscard]] MailSettings& Bsmtp();

// The program folder the settings and lists live in; "" (the default) means
// the running program's folder.
void Bsmtp_Program_Folder_Set(const std::string& folder);
// That folder, ending with "/" (the running program's when none was set).
[[nodiscard]] std::string Bsmtp_Program_Folder();

// Path of the settings file.
[[nodiscard]] std::string Bsmtp_Ini_Path();

// Counts the loads: a unit that keeps something read under the settings (the
// allow and deny lists) reads it again when the count has moved.
[[nodiscard]] unsigned long Bsmtp_Load_Count();

// Reads the settings file over the defaults (a missing file or missing lines
// keep them), fixes the spool root and creates its folders. 1 when the spool
// folders exist afterwards, else 0.
int BSMTP_INI_LOAD();

// Loads the settings when no load has run yet.
void Bsmtp_Ensure_Loaded();

// Writes every line from memory (atomically, readable by the owner only, as
// it holds the password). 1 done, 0 not.
int BSMTP_INI_SAVE();

} // namespace trv
