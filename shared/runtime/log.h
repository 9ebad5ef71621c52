#pragma once
// The log writers: the error log "<log folder>/<PROGRAM>.ERR", one line per
// event, and the message log "<PROGRAM>.LOG" that holds the last message. They
// sit below the questions and the error reporter, which both write through them.
#include <string>

namespace trv {

// Folder of the error log; empty means the program's folder.
void Log_Folder_Set(const std::string& folder);
[[nodiscard]] const std::string& Log_Folder();

// Appends "yyyy/mm/dd-HH:MM:SS - message" to the error log (empty path: the
// program's), waiting out another writer's lock.
void Log_Err(const std::string& message, const std::string& path = {});
void Log_Err(long long number, const std::string& path = {});
// Replaces the message log with the message (empty path: the program's .LOG).
void Log_Save(const std::string& message, const std::string& path = {});
void Log_Save(long long number, const std::string& path = {});

// The error log of the running program.
[[nodiscard]] std::string Log_Err_Path();
// The message log of the running program.
[[nodiscard]] std::string Log_Save_Path();

} // namespace trv
