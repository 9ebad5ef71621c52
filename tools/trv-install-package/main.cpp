// trv-install-package --sha256 HEX FILE | --md5 HEX FILE
// Installs the suite's downloaded release package as root (run through
// pkexec by the about window's update): the file is copied into a folder of
// root's alone, its digest is checked on that copy against HEX, and that copy
// is handed to apt-get. Exit codes: 0 installed, 1 apt-get failed, 2 usage,
// 3 the file no longer has the digest, 4 file or package refused.
#include "package_admit.h"
#include "shared/base/program_names.h"

#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>
#include <unistd.h>

namespace {

constexpr const char* kWorkFolder = "/var/cache/trv-suite";

int usage() {
    std::fprintf(stderr, "usage: trv-install-package --sha256 HEX FILE | --md5 HEX FILE\n");
    return trv::kAdmitUsage;
}

// The user pkexec ran this for; uid 0 when run by root directly.
bool caller_uid(uid_t& uid) {
    const char* text = std::getenv("PKEXEC_UID");
    if (!text || !*text) {
        uid = ::getuid();
        return true;
    }
    char* end = nullptr;
    const unsigned long v = std::strtoul(text, &end, 10);
    if (*end != '\0' || v > 0x7fffffffUL) return false;
    uid = static_cast<uid_t>(v);
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) return usage();
    const std::string kind = argv[1];
    trv::AdmitRequest r;
    if (kind == "--sha256") r.kind = trv::AdmitDigest::Sha256;
    else if (kind == "--md5") r.kind = trv::AdmitDigest::Md5;
    else return usage();
    r.hex = argv[2];
    r.file = argv[3];
    if (!caller_uid(r.caller)) return usage();

    trv::AdmitPlaces places;
    places.work = kWorkFolder;
    places.owner = 0;
    places.dpkg_deb = "/usr/bin/dpkg-deb";
    places.package = trv::kSuitePackage;
    places.installer = {"/usr/bin/apt-get"};
    places.installer.insert(places.installer.end(), std::begin(trv::kInstallerWords),
                            std::end(trv::kInstallerWords));
#ifdef TRV_INSTALL_TESTING
    // The tests' build only: a work folder and a package manager of the test's
    // own, and the running user in root's place. Never installed.
    if (const char* w = std::getenv("TRV_INSTALL_WORK")) places.work = w;
    if (const char* a = std::getenv("TRV_INSTALL_APT")) places.installer = {a};
    places.owner = ::geteuid();
#else
    if (::geteuid() != 0) {
        std::fprintf(stderr, "trv-install-package: must run as root (through pkexec)\n");
        return trv::kAdmitUsage;
    }
#endif
    std::string why;
    const int rc = trv::Admit_Package(r, places, why);
    if (rc != trv::kAdmitInstalled) std::fprintf(stderr, "trv-install-package: %s\n", why.c_str());
    return rc;
}
