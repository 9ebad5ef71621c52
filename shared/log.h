#pragma once
// The error reporter and the small log writers. Every run-time error of the
// programs ends in VB_Err, which logs one line into "<log folder>/<PROGRAM>.ERR".
#include <string>

namespace trv {

inline constexpr const char* kVbErrTitle = "ＶＢｴﾗｰ ";

struct LastError {
    int number = 0;
    std::string description;
    std::string where;
};

// Folder of the error log; empty means the program's folder.
void Log_Folder_Set(const std::string& folder);
[[nodiscard]] const std::string& Log_Folder();

// The application title shown in the reporter's box (the program sets it).
void App_Title_Set(const std::string& title);
[[nodiscard]] const std::string& App_Title();

// Reports an error: logs a line and, when ask == -1, asks Abort/Retry/Ignore.
// Returns 0 for number 0 or 70, 1 when ask != -1, otherwise 3 Abort, 4 Retry, 5 Ignore.
int VB_Err(int number, const std::string& description, const std::string& where, int ask = -1);
// As VB_Err, but the line replaces the message log instead of going to the error log.
int VB_Err_Log(int number, const std::string& description, const std::string& where, int ask = -1);
// VB_Err for an errno value (mapped to the run-time error numbers of errmap.h).
int VB_Err_Errno(int err, const std::string& path, const std::string& where, int ask = -1);

// Appends "yyyy/mm/dd-HH:MM:SS - message" to the error log (empty path: the
// program's), waiting out another writer's lock.
void Log_Err(const std::string& message, const std::string& path = {});
void Log_Err(long long number, const std::string& path = {});
// Replaces the message log with the message (empty path: the program's .LOG).
void Log_Save(const std::string& message, const std::string& path = {});
void Log_Save(long long number, const std::string& path = {});
// Writes the access log "<folder of path>/trv/<name>.ACC": a START and an END
// line with date, time, ID, login name and full name in fixed widths.
void File_Acc(const std::string& path);

[[nodiscard]] const LastError& Last_Error();
void Last_Error_Set(const LastError& e);
// The error log of the running program.
[[nodiscard]] std::string Log_Err_Path();
// The message log of the running program.
[[nodiscard]] std::string Log_Save_Path();

} // namespace trv
