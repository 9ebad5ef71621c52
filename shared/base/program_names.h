#pragma once
// The suite's program file names: its executables, the names many of their
// files are built from (K3621.ini, K3614_MAIL.INI), and the names that choose
// a program's own behaviour; and its package as the package manager knows it.
// Header-only: the root-side install step shares these without linking any
// part of the application library.
#include <string>

namespace trv {

inline constexpr const char* kProgramConverter = "K3621";
inline constexpr const char* kProgramMailer = "K3614";
// The programs whose failures to start another program show as a timed
// notice instead of a question.
inline constexpr const char* kProgramsTimedErrors[] = {"K3047", "K3052", "K3065"};
// The name the shutdown scripts are given as their caller.
inline constexpr const char* kProgramShutdownCaller = "K3047.EXE";

// The suite's own package.
inline constexpr const char* kSuitePackage = "trv-suite";
// apt-get's words before the package: "-y" because the user has already
// agreed in our window, "--no-remove" so that an install can never take
// other packages away.
inline constexpr const char* kInstallerWords[] = {"install", "-y", "--no-remove"};
// A package file as apt-get takes it: a word is read as a file only when it
// starts with "/" or "./", and only an absolute path is ever handed over.
[[nodiscard]] inline bool Is_Package_File_Path(const std::string& path) {
    return !path.empty() && path[0] == '/' && path.size() >= 4 &&
           path.compare(path.size() - 4, 4, ".deb") == 0;
}

} // namespace trv
