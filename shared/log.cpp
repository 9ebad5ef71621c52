/*
 * The error reporter and the log writers, sharing the log folder, application title and last error
 * held here. report() builds the box text and the log line and records the error. It then asks,
 * answers silently, or returns 0 for a locked file. Finally it appends the line to the .ERR log
 * (Log_Err, under an exclusive flock) or makes it the whole .LOG (Log_Save). File_Acc writes a
 * separate access log in a trv/ folder beside the file it is given.
 */
#include "shared/log.h"

#include "shared/clock_format.h"
#include "shared/codepage.h"
#include "shared/errmap.h"
#include "shared/fileops.h"
#include "shared/guard.h"
#include "shared/identity.h"
#include "shared/platform/fd_io.h"
#include "shared/platform/paths.h"
#include "shared/text_search.h"
#include "shared/ui.h"
#include "shared/wait.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace trv {

namespace {
std::string g_log_folder;
std::string g_app_title;
LastError g_last;


// Number 0 returns 0 at once and logs nothing. Otherwise the result is 0 for kErrPermission, the
// dialog's answer when ask is -1, and 1 in any other case.
int report(int number, const std::string& description, const std::string& where_in, int ask, bool to_message_log) {
    if (number == 0) return 0;
    Wait(100);
    std::string where = where_in;
    where.erase(std::remove(where.begin(), where.end(), '\0'), where.end());
    std::string suffix_box, suffix_log;
    // Read-only and locked-file errors get a note; the log version starts with a space because the
    // log line has no line break before it.
    if (number == kErrPathAccess) {
        suffix_box = "読込み専用（書込み禁止）";
        suffix_log = " 読込み専用（書込み禁止）";
    } else if (number == kErrPermission) {
        suffix_box = "FILE LOCK（書込み禁止）";
        suffix_log = " FILE LOCK（書込み禁止）";
    }
    std::string box = g_app_title + " / " + Program_Name() + " / ERR_No = " + std::to_string(number) + " / " +
                      description + "\r\n" + where + suffix_box;
    // The last error is recorded before any dialog, so it is already set while the user is being
    // asked.
    g_last = {number, description, where};
    int result = 0;
    // A locked file never raises the dialog, even when ask is -1.
    if (number == kErrPermission) {
        result = 0;
    } else if (ask == -1) {
        result = static_cast<int>(Ui().Message(box, kVbErrTitle, Buttons::AbortRetryIgnore, Icon::Question,
                                               Answer::Abort));
    } else {
        result = 1;
    }
    // For example, program "calc", place "Main", number 53 and "File not found" give "CALC.EXE ,
    // Main , ERR_No = 53 , File not found".
    std::string line = Str_UCase(Program_Name()) + ".EXE , " + where + " , ERR_No = " + std::to_string(number) +
                       " , " + description + suffix_log;
    if (to_message_log)
        Log_Save(line);
    else
        Log_Err(line);
    return result;
}
} // namespace

void Log_Folder_Set(const std::string& folder) { g_log_folder = folder; }
const std::string& Log_Folder() { return g_log_folder; }
void App_Title_Set(const std::string& title) { g_app_title = title; }
const std::string& App_Title() { return g_app_title; }
const LastError& Last_Error() { return g_last; }
void Last_Error_Set(const LastError& e) { g_last = e; }

void Guard_Wait10() { Wait(10); }

std::string Log_Err_Path() {
    std::string folder = g_log_folder.empty() ? Program_Folder() : g_log_folder;
    // A slash is added when missing: log folder "/tmp/logs" gives "/tmp/logs/<program>.ERR".
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder + Program_Name() + ".ERR";
}

std::string Log_Save_Path() { return Program_Folder() + Program_Name() + ".LOG"; }

int VB_Err(int number, const std::string& description, const std::string& where, int ask) {
    return report(number, description, where, ask, false);
}

int VB_Err_Log(int number, const std::string& description, const std::string& where, int ask) {
    return report(number, description, where, ask, true);
}

int VB_Err_Errno(int err, const std::string& path, const std::string& where, int ask) {
    int n = Err_FromErrno(err, path);
    return VB_Err(n, Err_Description(n), where, ask);
}

void Log_Err(const std::string& message, const std::string& path_in) {
    std::string path = path_in.empty() ? Log_Err_Path() : path_in;
    // The timestamp and message are converted from UTF-8 to the ANSI code page and end with CRLF.
    std::string bytes = Ansi_FromUtf8(Time_Str("yyyy/mm/dd-hh:nn:ss") + " - " + message) + "\r\n";
    Fd fd;
    // Another program of the suite may be writing the same log: wait it out.
    for (;;) {
        fd = Fd_Open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        if (!fd) {
            // Transient open failures are retried at once, with no delay between tries.
            if (errno == EINTR || errno == EBUSY || errno == ETXTBSY) continue;
            return; // any other error: give up silently
        }
        // O_APPEND plus an exclusive flock keeps lines from different programs whole. An
        // interrupted flock loops back and opens the file again.
        if (::flock(fd.get(), LOCK_EX) == 0) break;
        if (errno != EINTR) return;
    }
    (void)Fd_Write_All(fd.get(), bytes.data(), bytes.size()); // a failed log write is given up silently
} // closing the descriptor releases the lock

void Log_Err(long long number, const std::string& path) { Log_Err(std::to_string(number), path); }

void Log_Save(const std::string& message, const std::string& path_in) {
    // The reporter may be reporting a failure of the record files themselves:
    // write directly, without their question frame.
    std::string path = path_in.empty() ? Log_Save_Path() : path_in;
    // An empty message deletes the message log instead of leaving an empty file.
    if (message.empty()) {
        ::unlink(path.c_str());
        return;
    }
    (void)File_Write_All(path, Ansi_FromUtf8(message));
}

void Log_Save(long long number, const std::string& path) { Log_Save(std::to_string(number), path); }

namespace {
// A field of the access log: padded with spaces or cut to `width` characters.
std::string acc_field(const std::string& text, std::size_t width) {
    // The field is cut and padded in UTF-8 characters, not bytes. For example, "abc" at width 5
    // becomes "abc  ".
    std::string f = U8_Left(text, width);
    f.append(width - U8_Len(f), ' ');
    return f;
}
} // namespace

void File_Acc(const std::string& path) {
    std::string folder = Path_Folder(path);
    // A path without a folder puts the log under a relative "trv/".
    std::string dir = (folder.empty() ? std::string() : Folder_Slash(folder)) + "trv/";
    Dir_Make(dir);
    std::string log = dir + Path_BaseName(path) + ".ACC";
    const Identity& me = Trv_Identity();
    std::string fields = "," + acc_field(Date_Str("yyyy/mm/dd"), 10) + "," + acc_field(Time_Str("HH:MM:SS"), 8) + "," +
                         acc_field(me.id, 4) + "," + acc_field(me.login, 20) + "," + acc_field(me.full_name, 40);
    // The START and END lines carry identical fields and are written in a single write.
    std::string bytes = Ansi_FromUtf8("START" + fields + "\r\n" + "END" + fields + "\r\n");
    int err = 0;
    (void)Guarded("File_Acc:" + log, err, [&] { return File_Write_All(log, bytes); });
}

} // namespace trv
