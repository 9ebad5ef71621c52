/*
 * Keeps the program's title and the last reported error, and turns each report into a box text, a
 * log line and an answer. VB_Err and VB_Err_Log both go through report and differ only in which
 * log gets the line. Guarded reads the answer to decide whether to retry, ignore or give up.
 */
#include "shared/runtime/error_report.h"

#include "shared/base/text_search.h"
#include "shared/platform/paths.h"
#include "shared/runtime/log.h"
#include "shared/runtime/ui.h"
#include "shared/runtime/wait.h"

#include <algorithm>

namespace trv {

namespace {
std::string g_app_title;
LastError g_last;

int report(int number, const std::string& description, const std::string& where_in, int ask, bool to_message_log) {
    if (number == 0) return 0;
    // Wait(100) runs 11 steps of 10 ms, letting the windows process events before the report.
    Wait(100);
    std::string where = where_in;
    where.erase(std::remove(where.begin(), where.end(), '\0'), where.end());
    std::string suffix_box, suffix_log;
    if (number == kErrPathAccess) {
        suffix_box = "読込み専用（書込み禁止）";
        suffix_log = " 読込み専用（書込み禁止）";
    } else if (number == kErrPermission) {
        suffix_box = "FILE LOCK（書込み禁止）";
        suffix_log = " FILE LOCK（書込み禁止）";
    }
    std::string box = g_app_title + " / " + Program_Name() + " / ERR_No = " + std::to_string(number) + " / " +
                      description + "\r\n" + where + suffix_box;
    // This is stored before any question, so Last_Error already shows this report while the box is
    // up.
    g_last = {number, description, where};
    int result = 0;
    // kErrPermission is never asked about and returns 0, which Guarded treats as giving up. Its
    // line is still logged.
    if (number == kErrPermission) {
        result = 0;
    } else if (ask == -1) {
        result = static_cast<int>(Ui().Message(box, kVbErrTitle, Buttons::AbortRetryIgnore, Icon::Question,
                                               Answer::Abort));
    } else {
        // Any other ask value skips the box and returns 1, which Guarded also treats as giving up.
        result = 1;
    }
    std::string line = Str_UCase(Program_Name()) + ".EXE , " + where + " , ERR_No = " + std::to_string(number) +
                       " , " + description + suffix_log;
    if (to_message_log)
        Log_Save(line);
    else
        Log_Err(line);
    return result;
}
} // namespace

void App_Title_Set(const std::string& title) { g_app_title = title; }
const std::string& App_Title() { return g_app_title; }
const LastError& Last_Error() { return g_last; }
void Last_Error_Set(const LastError& e) { g_last = e; }

void Guard_Wait10() { Wait(10); }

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

} // namespace trv
