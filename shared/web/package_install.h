#pragma once
// Handing packages to the package manager: a downloaded release package once
// its digest matched, or a package of the distribution by name (Ghostscript,
// CUPS). Everything runs from an argument vector, as root directly and
// otherwise through pkexec, which asks for an administrator's password.
// A package by name goes to apt-get with kInstallerWords. A downloaded
// package goes to the suite's root-side step trv-install-package with the
// digest it was verified with: that step copies the file where only root
// can write, checks the digest on the copy and installs the copy, so a file
// swapped while the administrator types the password is never installed.
// Programs run as root are named by the path the build installs them to,
// never searched on PATH.
#include "shared/base/program_names.h"
#include "shared/web/verified_download.h"

#include <string>
#include <vector>

namespace trv {

enum class InstallStatus {
    Done,
    Changed,  // the file no longer has the digest it was verified with: not installed
    Refused,  // not a package file, not the suite's package or not a valid package name: nothing installed
    Failed,   // the package manager did not start or ended with an error, or no password was given
};

// Where the build installs the programs that run as root.
[[nodiscard]] std::string Install_Package_Program();  // .../libexec/trv/trv-install-package
[[nodiscard]] std::string Setup_Printer_Program();    // .../bin/k3621-setup-printer

// The command that installs a distribution package by name.
[[nodiscard]] std::vector<std::string> Package_Install_Argv(const std::string& name, bool as_root);
// The command that installs a downloaded package: the root-side step with
// the digest kind, the digest and the file.
[[nodiscard]] std::vector<std::string> Package_Admit_Argv(const VerifiedFile& package, bool as_root);
// What the root-side step's exit code means (pkexec's 126 and 127: no password, Failed).
[[nodiscard]] InstallStatus Package_Admit_Status(int exit_code);

// Starts the package manager and waits for it: its exit code, -1 when it did not start.
using PackageLauncher = int (*)(const std::vector<std::string>& argv);
// Replaces the launcher (nullptr: the real one, which waits with the windows alive).
void Package_Launcher_Set(PackageLauncher launcher);

// Installs a downloaded package through the root-side step. The digest is
// checked here first (a swapped file then asks for no password) and again by
// root on its own copy, which is what gets installed.
[[nodiscard]] InstallStatus Package_Install(const VerifiedFile& package);
// Installs a distribution package by name (Debian's rules: [a-z0-9][a-z0-9+.-]+).
[[nodiscard]] InstallStatus Package_Install_Named(const std::string& name);
[[nodiscard]] bool Package_Name_Valid(const std::string& name);

// The set-up offers of the Ghostscript window: the distribution's interpreter,
// and the converter's printer registered through k3621-setup-printer (as
// root directly, else through pkexec).
[[nodiscard]] InstallStatus Ghostscript_Install();
[[nodiscard]] std::vector<std::string> Printer_Setup_Argv(bool as_root);
[[nodiscard]] InstallStatus Printer_Setup();

// The release package's file on the download server, e.g. "trv-suite_amd64.deb".
[[nodiscard]] std::string Update_Package_File();
// Download_Base() + "update/" + Update_Package_File(); "" when no download server is configured.
[[nodiscard]] std::string Update_Address();
// The update's smallest acceptable package: a download of fewer bytes is refused.
inline constexpr long long kUpdateMinBytes = 10000;

// Downloads the release package into `folder` (created when missing) and
// verifies its digest. A package of 9999 bytes or fewer is deleted and
// reported as TooSmall with its size, which the window shows.
[[nodiscard]] DownloadResult Update_Download(const std::string& folder);
// Whether the package differs from the one the update installed last (the
// digest kept in "<folder>installed.digest" by Update_Install).
[[nodiscard]] bool Update_Needed(const VerifiedFile& package);
// Installs the release package and, when done, records its digest beside it.
[[nodiscard]] InstallStatus Update_Install(const VerifiedFile& package);

} // namespace trv
