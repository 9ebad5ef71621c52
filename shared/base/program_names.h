#pragma once
// The suite's program file names: its executables, the names many of their
// files are built from (K3621.ini, K3614_MAIL.INI), and the names that choose
// a program's own behaviour.
namespace trv {

inline constexpr const char* kProgramConverter = "K3621";
inline constexpr const char* kProgramMailer = "K3614";
// The programs whose failures to start another program show as a timed
// notice instead of a question.
inline constexpr const char* kProgramsTimedErrors[] = {"K3047", "K3052", "K3065"};
// The name the shutdown scripts are given as their caller.
inline constexpr const char* kProgramShutdownCaller = "K3047.EXE";

} // namespace trv
