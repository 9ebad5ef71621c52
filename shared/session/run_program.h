#pragma once
// Starting programs by command line with the library's conventions: the
// program name is found with Search_path, a program the system will not
// start directly runs through /bin/sh, the caller may wait (the windows stay
// alive meanwhile), and failures end in the messages and log lines users know.
#include "shared/session/program_start.h"

#include <string>

namespace trv {

// Window styles. Linux programs choose their own windows: the style is
// accepted and passed over.
inline constexpr int kStyleHide = 0;
inline constexpr int kStyleNormalFocus = 1;
inline constexpr int kStyleMinimizedFocus = 2;

// Starts a command line. An address (http://, https://, file://, ftp://, any
// case) opens in the browser and gives 0. Otherwise the program (up to the
// first space, or a quoted or dotted path with spaces that names a file) is
// looked up with Search_path and started with the words after it (at most
// 11, quotes group). With `wait` set: 1 after the program ended, else 0.
int Shell_run(const std::string& text, int style, int wait);
// Starts `program` with one argument (an argument holding a double quote is
// split at its quotes). Always 0.
int Shell_run_Arg(const std::string& program, const std::string& argument, int style, int wait);
// Starts a command as given (words split at spaces, quotes group; no
// search) and waits for it in 200 ms polls: `polls` + 300 × `minutes` polls at
// most; a negative count waits without limit. 0 when it ended (or 0 polls
// asked), -1 when the limit ran out (the program is left running).
int Shell_run_Wait(const std::string& command, int style, int polls, int minutes);
// Starts a command line whose "?.EXE" names the variant of the running
// program ("N.EXE" when the running program's name holds an N, else ".EXE");
// "実行エラー：" and the line when nothing starts. With `wait`, waits for the
// program to end.
void Shell_run_Word(const std::string& line, int style, int wait);

} // namespace trv
