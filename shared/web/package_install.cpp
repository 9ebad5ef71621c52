/*
 * Builds argument vectors for the package manager, the root-side install step and the printer
 * set-up program, and runs them through one launcher that tests can replace. Each command gets
 * pkexec in front unless the process already runs with effective uid 0. A downloaded release
 * package is checked against its digest here, handed to the root-side step, and on success its
 * digest is written beside it, so Update_Needed can compare the next download. Update_Download
 * fetches the architecture's package through Download_Verified and rejects one below
 * kUpdateMinBytes.
 */
#include "shared/web/package_install.h"

#include "shared/files/fileops.h"
#include "shared/platform/fd_io.h"
#include "shared/platform/process.h"
#include "shared/web/sites.h"

#include <iterator>
#include <unistd.h>

namespace trv {

namespace {

// Process_Run's exit code, or -1 when the program did not start, the value the PackageLauncher
// type promises.
int run_for_real(const std::vector<std::string>& argv) {
    ProcessResult r = Process_Run(argv);
    return r.started ? r.exit_code : -1;
}

// Set by Package_Launcher_Set; while it is nullptr, run uses run_for_real.
PackageLauncher g_launcher = nullptr;

#ifndef TRV_INSTALL_PACKAGE_PROGRAM
// The build can override both paths with compiler definitions; these are the defaults.
#define TRV_INSTALL_PACKAGE_PROGRAM "/usr/local/libexec/trv/trv-install-package"
#endif
#ifndef TRV_SETUP_PRINTER_PROGRAM
#define TRV_SETUP_PRINTER_PROGRAM "/usr/local/bin/k3621-setup-printer"
#endif

// A system program's full path in the system's own folders (never PATH,
// which the user controls), so that pkexec's policy sees the real one.
std::string system_program(const std::string& name) {
    // Only these four folders are searched; when the search finds nothing, the fixed /usr/bin path
    // is used instead.
    std::string found = Program_Search({name}, {"/usr/bin/", "/bin/", "/usr/sbin/", "/sbin/"}, true);
    return found.empty() ? "/usr/bin/" + name : found;
}

int run(const std::vector<std::string>& argv) {
    const PackageLauncher launcher = g_launcher ? g_launcher : run_for_real;
    return launcher(argv);
}

std::vector<std::string> as_root_argv(std::vector<std::string> argv, bool as_root) {
    // as_root true means the process is already root and the command runs as given; otherwise
    // pkexec goes first, e.g. {pkexec, apt-get, ..., ghostscript}.
    if (!as_root) argv.insert(argv.begin(), system_program("pkexec"));
    return argv;
}

// The record sits in the package's own folder, so each download folder keeps its own last
// installed digest.
std::string record_path(const VerifiedFile& package) { return Path_Folder(package.Path()) + "/installed.digest"; }

} // namespace

std::string Install_Package_Program() { return TRV_INSTALL_PACKAGE_PROGRAM; }
std::string Setup_Printer_Program() { return TRV_SETUP_PRINTER_PROGRAM; }

std::vector<std::string> Package_Install_Argv(const std::string& name, bool as_root) {
    std::vector<std::string> argv{system_program("apt-get")};
    argv.insert(argv.end(), std::begin(kInstallerWords), std::end(kInstallerWords));
    argv.push_back(name);
    return as_root_argv(std::move(argv), as_root);
}

std::vector<std::string> Package_Admit_Argv(const VerifiedFile& package, bool as_root) {
    // Any kind other than Sha256 is passed as --md5; Package_Install refuses DigestKind::None
    // before this is built.
    const char* kind = package.Digest().kind == DigestKind::Sha256 ? "--sha256" : "--md5";
    return as_root_argv({Install_Package_Program(), kind, package.Digest().hex, package.Path()}, as_root);
}

InstallStatus Package_Admit_Status(int exit_code) {
    switch (exit_code) {
    // Exit codes 3 and 4 separate a changed file from a refused one; every other code, including a
    // start failure of -1, is Failed.
    case 0: return InstallStatus::Done;
    case 3: return InstallStatus::Changed;
    case 4: return InstallStatus::Refused;
    default: return InstallStatus::Failed;
    }
}

void Package_Launcher_Set(PackageLauncher launcher) { g_launcher = launcher; }

bool Package_Name_Valid(const std::string& name) {
    // Two to 128 characters, the first a lowercase letter or digit: "a" and "Gs" are refused,
    // "libfoo+2.0-x" passes.
    if (name.size() < 2 || name.size() > 128) return false;
    auto lower_or_digit = [](char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); };
    if (!lower_or_digit(name[0])) return false;
    for (char c : name)
        if (!lower_or_digit(c) && c != '+' && c != '-' && c != '.') return false;
    return true;
}

InstallStatus Package_Install(const VerifiedFile& package) {
    // The cheap checks come first, so a wrong path, a missing digest or a changed file ends here
    // without asking for a password.
    if (!Is_Package_File_Path(package.Path())) return InstallStatus::Refused;
    if (package.Digest().kind == DigestKind::None) return InstallStatus::Refused;
    if (!package.StillMatches()) return InstallStatus::Changed;
    return Package_Admit_Status(run(Package_Admit_Argv(package, ::geteuid() == 0)));
}

InstallStatus Package_Install_Named(const std::string& name) {
    if (!Package_Name_Valid(name)) return InstallStatus::Refused;
    // Only exit code 0 counts as Done; a start failure (-1) and a refused password are both
    // Failed.
    return run(Package_Install_Argv(name, ::geteuid() == 0)) == 0 ? InstallStatus::Done : InstallStatus::Failed;
}

InstallStatus Ghostscript_Install() { return Package_Install_Named("ghostscript"); }

std::vector<std::string> Printer_Setup_Argv(bool as_root) { return as_root_argv({Setup_Printer_Program()}, as_root); }

InstallStatus Printer_Setup() {
    return run(Printer_Setup_Argv(::geteuid() == 0)) == 0 ? InstallStatus::Done : InstallStatus::Failed;
}

std::string Update_Package_File() {
#if defined(__x86_64__)
    const char* arch = "amd64";
#elif defined(__aarch64__)
    const char* arch = "arm64";
#elif defined(__i386__)
    const char* arch = "i386";
#elif defined(__arm__)
    const char* arch = "armhf";
#else
    const char* arch = "all";
#endif
    // An architecture not listed above gets the "_all.deb" file.
    return std::string(kSuitePackage) + "_" + arch + ".deb";
}

std::string Update_Address() {
    const std::string base = Download_Base();
    return base.empty() ? std::string() : base + "update/" + Update_Package_File();
}

DownloadResult Update_Download(const std::string& folder) {
    const std::string address = Update_Address();
    if (address.empty()) return {};
    std::string dir = folder;
    // Adds the slash the file name is appended to; an empty folder stays empty, so the path is
    // then relative.
    if (!dir.empty() && dir.back() != '/') dir += '/';
    Dir_Make(dir);
    DownloadResult r = Download_Verified(address, dir + Update_Package_File(), 0);
    // The size check runs only after the digest matched; a small file is deleted and the result
    // keeps its size but holds no file.
    if (r.status == DownloadStatus::Ok && r.size < kUpdateMinBytes) {
        ::unlink(r.file->Path().c_str());
        r.file.reset();
        r.status = DownloadStatus::TooSmall;
    }
    return r;
}

bool Update_Needed(const VerifiedFile& package) {
    std::string last;
    // Any nonzero result from reading the record counts as needing the update.
    if (Path_Read_All(record_path(package), last) != 0) return true;
    return last != package.Digest().hex;
}

InstallStatus Update_Install(const VerifiedFile& package) {
    const InstallStatus s = Package_Install(package);
    // The record is written only on Done, with mode 0600; a failed write is ignored and the status
    // still reports Done.
    if (s == InstallStatus::Done) (void)File_Replace_Atomic(record_path(package), package.Digest().hex, 0600, false);
    return s;
}

} // namespace trv
