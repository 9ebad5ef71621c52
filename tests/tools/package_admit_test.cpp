/*
 * Tests Admit_Package, which takes a caller's .deb path and its published digest, checks the bytes
 * and hands the installer a copy of them. Each test builds a Step whose AdmitPlaces point at a
 * work folder under a temporary directory and at a Fake_Apt installer that writes a log line.
 * Reading that log shows what, if anything, reached the installer. The tests check the codes for
 * an install, changed bytes, a refused file, bad usage and a failing installer. They also check
 * that the work folder ends up empty and with mode 0700.
 */
#include "package_admit.h"
#include "shared/web/deb_fixture.h"
#include "utillib/md5.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace trv;
using trv_test::Slurp;
using trv_test::TempDir;

namespace {

// Hex SHA-256 of a file's whole contents, the digest form that Run uses unless another kind is
// given.
std::string sha_of(const std::string& path) { return Sha256_Hex(Slurp(path)); }

// One root-side step: the work folder, the suite's package name and an
// apt-get stand-in, with the test's own account in root's place.
struct Step {
    TempDir d;
    // Declared after d because its initializer uses d; members are initialized in declaration
    // order.
    std::string log = d / "apt.log";
    AdmitPlaces places;
    Step() {
        // The folder is not created here; after a successful run the first test finds it present
        // with mode 0700.
        places.work = d / "cache/trv-suite";
        places.owner = ::geteuid();
        places.dpkg_deb = "/usr/bin/dpkg-deb";
        places.package = "trv-suite";
        // The installer is a word list; Fake_Apt writes to log, which Installed reads back.
        places.installer = {trv_test::Fake_Apt(d, log)};
    }
    // Builds an AdmitRequest whose caller is the effective uid, the same uid as places.owner, and
    // returns Admit_Package's code; why receives its reason.
    int Run(const std::string& file, const std::string& hex, std::string& why,
            AdmitDigest kind = AdmitDigest::Sha256) const {
        AdmitRequest r;
        r.file = file;
        r.kind = kind;
        r.hex = hex;
        r.caller = ::geteuid();
        return Admit_Package(r, places, why);
    }
    // The refusal tests expect this to be empty, meaning no install was attempted.
    [[nodiscard]] std::string Installed() const { return Slurp(log); }
};

} // namespace

// The package manager gets root's own copy, in a folder nobody else can
// write, and that copy is gone again afterwards.
TEST(PackageAdmit, InstallsACopyOfTheCheckedBytes) {
    Step s;
    const std::string deb = trv_test::Make_Deb(s.d, "trv-suite", 3000);
    ASSERT_FALSE(deb.empty()) << "dpkg-deb builds the test package";
    std::string why;
    ASSERT_EQ(s.Run(deb, sha_of(deb), why), kAdmitInstalled) << why;
    const std::string line = s.Installed();
    // A log line is "path digest"; the path before the first space is the file the installer got,
    // which must lie in work under an "install." name and not be the caller's own file.
    const std::string copy = line.substr(0, line.find(' '));
    EXPECT_EQ(copy.rfind(s.places.work + "/install.", 0), 0u) << line;
    EXPECT_NE(copy, deb);
    EXPECT_EQ(line.substr(line.find(' ') + 1), sha_of(deb) + "\n");
    struct stat st {};
    ASSERT_EQ(::stat(s.places.work.c_str(), &st), 0);
    // Masking with 07777 keeps the setuid, setgid and sticky bits too, so exactly 0700 is
    // required.
    EXPECT_EQ(st.st_mode & 07777, 0700u);
    EXPECT_TRUE(std::filesystem::is_empty(s.places.work)) << "the copy and its folder are removed";

    // The published digest may be an MD5, in either case.
    char md5[33];
    // 33 bytes hold 32 hex characters and the NUL.
    ASSERT_TRUE(Md5_File(deb.c_str(), md5));
    std::string upper = md5;
    // The upper-cased digest must still match, so the hex comparison ignores case.
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_EQ(s.Run(deb, upper, why, AdmitDigest::Md5), kAdmitInstalled) << why;
}

TEST(PackageAdmit, AnythingButTheCheckedPackageIsRefused) {
    Step s;
    const std::string deb = trv_test::Make_Deb(s.d, "trv-suite", 3000);
    const std::string other = trv_test::Make_Deb(s.d, "other-tool", 3000);
    ASSERT_FALSE(deb.empty());
    ASSERT_FALSE(other.empty());
    const std::string link = s.d / "link.deb", fifo = s.d / "fifo.deb", foreign = s.d / "foreign.deb";
    ASSERT_EQ(::symlink(deb.c_str(), link.c_str()), 0);
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::filesystem::copy_file(deb, foreign);
    const bool root = ::geteuid() == 0;
    if (root) {
        // Only root can give a file to another uid, so the foreign-owner case runs only then.
        ASSERT_EQ(::chown(foreign.c_str(), 4242, 4242), 0);
    }
    const std::string good = sha_of(deb);
    struct Case {
        const char* what;
        std::string file, hex;
        int result;
    };
    // Only a wrong digest for the right package gives kAdmitChanged; links, pipes, another package
    // and missing files are refused, and malformed paths or digests are usage errors.
    const Case cases[] = {
        {"bytes that are not the checked ones", deb, sha_of(other), kAdmitChanged},
        {"a link to the package", link, good, kAdmitRefused},
        {"a pipe", fifo, good, kAdmitRefused},
        {"another package with its own digest", other, sha_of(other), kAdmitRefused},
        {"a relative path", "pkg.deb", good, kAdmitUsage},
        {"not a package name", deb + ".txt", good, kAdmitUsage},
        {"not a digest", deb, "xyz", kAdmitUsage},
        {"a missing file", s.d / "missing.deb", good, kAdmitRefused},
    };
    for (const Case& c : cases) {
        std::string why;
        EXPECT_EQ(s.Run(c.file, c.hex, why), c.result) << c.what;
        // Every failure must come with a reason.
        EXPECT_FALSE(why.empty()) << c.what;
    }
    if (root) {
        std::string why;
        EXPECT_EQ(s.Run(foreign, good, why), kAdmitRefused) << "another user's file";
        EXPECT_NE(why.find("another user"), std::string::npos) << why;
    }
    EXPECT_EQ(s.Installed(), "") << "nothing reached the package manager";
    EXPECT_TRUE(std::filesystem::is_empty(s.places.work));
}

// The copy goes only where nobody else can reach: a work folder behind a
// link, of another owner or under a folder others may write is refused.
TEST(PackageAdmit, TheWorkFolderIsRootsAlone) {
    Step s;
    const std::string deb = trv_test::Make_Deb(s.d, "trv-suite", 1000);
    ASSERT_FALSE(deb.empty());
    const std::string good = sha_of(deb);
    std::filesystem::create_directories(s.d / "real");
    ASSERT_EQ(::symlink((s.d / "real").c_str(), (s.d / "linked").c_str()), 0);
    std::filesystem::create_directories(s.d / "open/inside");
    ASSERT_EQ(::chmod((s.d / "open").c_str(), 0777), 0);
    // A work folder reached through a symlink, one under a world-writable (0777) parent and a
    // relative one must each be refused.
    for (const std::string& work : {s.d / "linked/trv", s.d / "open/inside/trv", std::string("relative/trv")}) {
        s.places.work = work;
        std::string why;
        EXPECT_EQ(s.Run(deb, good, why), kAdmitRefused) << work;
        EXPECT_FALSE(why.empty());
    }
    EXPECT_FALSE(std::filesystem::exists(s.d / "real/trv")) << "nothing created behind the link";
    EXPECT_EQ(s.Installed(), "");

    // A failing package manager is reported as such.
    s.places.work = s.d / "cache/trv-suite";
    s.places.installer = {trv_test::Fake_Apt(s.d, s.log, 100)};
    std::string why;
    EXPECT_EQ(s.Run(deb, good, why), kAdmitInstallerFailed);
}
