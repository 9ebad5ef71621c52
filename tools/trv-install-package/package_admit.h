#pragma once
// The root side of installing a downloaded package. The user's program has
// checked the package against the digest its server published, but anything
// running as that user can replace the file while an administrator types the
// password. So root trusts neither the path nor the file: it takes the file
// without following links (a regular file of the caller's own), copies it into
// a fresh folder that only root can write, computes the digest of exactly the
// bytes it copied, and hands that copy, and only that copy, to the package
// manager when the digest is the one the caller expects.
#include <string>
#include <sys/types.h>
#include <vector>

namespace trv {

enum class AdmitDigest { Sha256, Md5 };

// What the caller asks for.
struct AdmitRequest {
    std::string file;           // absolute path of the downloaded ".deb"
    AdmitDigest kind = AdmitDigest::Sha256;
    std::string hex;            // the expected digest, hexadecimal
    uid_t caller = 0;           // the user who asked: the file must be theirs (or root's)
};

// Where and how; fixed in the installed program.
struct AdmitPlaces {
    std::string work;                    // root-only folder; each run copies into a fresh folder inside it
    uid_t owner = 0;                     // who must own the work folder and may own its ancestors (root)
    std::string dpkg_deb;                // reads the package's name
    std::string package;                 // the only package this step installs
    std::vector<std::string> installer;  // the package manager's command; the copy's path is appended
    long long max_bytes = 1LL << 30;     // a larger file is refused
};

// Exit codes of the program (pkexec adds 126 for a dismissed and 127 for a refused password).
enum AdmitResult : int {
    kAdmitInstalled = 0,
    kAdmitInstallerFailed = 1,  // the package manager did not start or failed
    kAdmitUsage = 2,            // bad arguments, or not run as root
    kAdmitChanged = 3,          // the file's bytes do not have the expected digest: nothing installed
    kAdmitRefused = 4,          // not a regular file of the caller's, too large, not the suite's package, or no safe work folder
};

// Whether `hex` is a well-formed digest of that kind (lower or upper case).
[[nodiscard]] bool Admit_Digest_Valid(AdmitDigest kind, const std::string& hex);

// Runs the whole step; `why` says what went wrong for anything but kAdmitInstalled.
[[nodiscard]] int Admit_Package(const AdmitRequest& request, const AdmitPlaces& places, std::string& why);

} // namespace trv
