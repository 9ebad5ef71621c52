#include "deb_fixture.h"
#include "netlib/loopback_http.h"
#include "shared/platform/process.h"
#include "shared/runtime/sha256.h"
#include "shared/web/package_install.h"
#include "test_util.h"
#include "web_env.h"

#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <sys/stat.h>
#include <thread>

using namespace trv;
using trv_test::HttpReply;
using trv_test::HttpRequest;
using trv_test::LoopbackHttp;

namespace {

// Stands in for apt-get and pkexec: records what would have run.
std::vector<std::vector<std::string>> g_runs;
int g_exit = 0;
int record_launch(const std::vector<std::string>& argv) {
    g_runs.push_back(argv);
    return g_exit;
}

struct Launcher {
    Launcher() {
        g_runs.clear();
        g_exit = 0;
        Package_Launcher_Set(record_launch);
    }
    ~Launcher() { Package_Launcher_Set(nullptr); }
};

// A download server with the release package and its published digest.
struct DownloadServer {
    std::string package, digest_page;
    LoopbackHttp http{[this](const HttpRequest& r) {
        const std::string file = "update/" + Update_Package_File();
        if (r.target() == "/cgi-bin/file.cgi/md5?./../exe/" + file) return HttpReply{200, "<BODY>" + digest_page + "</BODY>"};
        if (r.target() == "/exe/" + file) return HttpReply{200, package};
        return HttpReply{404, "404 Not Found"};
    }};
};


// The update as the about window runs it: download, then install only a verified package.
InstallStatus run_update(const std::string& folder) {
    const DownloadResult r = Update_Download(folder);
    if (!r.file) return InstallStatus::Refused;
    return Update_Install(*r.file);
}

} // namespace

TEST(PackageInstall, CommandIsAnArgumentVector) {
    const auto as_root = Package_Install_Argv("ghostscript", true);
    EXPECT_EQ(as_root, (std::vector<std::string>{"/usr/bin/apt-get", "install", "-y", "--no-remove", "ghostscript"}));
    const auto as_user = Package_Install_Argv("ghostscript", false);
    ASSERT_EQ(as_user.size(), 6u);
    EXPECT_EQ(as_user[0], "/usr/bin/pkexec");
    EXPECT_EQ(std::vector<std::string>(as_user.begin() + 1, as_user.end()), as_root);
}

TEST(PackageInstall, NamedPackagesOnlyWhenTheNameIsValid) {
    Launcher l;
    struct Case {
        const char* name;
        bool ok;
    };
    for (Case c : {Case{"ghostscript", true}, Case{"libtiff-tools", true}, Case{"g++", true}, Case{"cups2.4", true},
                   Case{"-y", false}, Case{"--reinstall", false}, Case{"Ghostscript", false}, Case{"a", false},
                   Case{"./x.deb", false}, Case{"gs evil", false}, Case{"", false}})
        EXPECT_EQ(Package_Name_Valid(c.name), c.ok) << c.name;
    EXPECT_EQ(Package_Install_Named("--purge"), InstallStatus::Refused);
    EXPECT_TRUE(g_runs.empty());
    EXPECT_EQ(Ghostscript_Install(), InstallStatus::Done);
    ASSERT_EQ(g_runs.size(), 1u);
    EXPECT_EQ(g_runs[0].back(), "ghostscript");
    g_exit = 100;
    EXPECT_EQ(Printer_Setup(), InstallStatus::Failed) << "a failing manager is reported";
}

TEST(PackageInstall, UpdateInstallsOnlyAVerifiedPackage) {
    Launcher l;
    DownloadServer server;
    server.package = std::string(20000, 'p');
    trv_test::TempDir root, d;
    trv_test::ScopedEnv env;
    env.Set("TRV_ROOT", root.str());
    env.Set("TRV_DOWNLOAD_HOST_1", "127.0.0.1:" + std::to_string(server.http.Port()));
    const std::string folder = d / "update";
    const std::string package = folder + "/" + Update_Package_File();
    EXPECT_EQ(Update_Address(), server.http.Url("/exe/update/" + Update_Package_File()));

    // A package that is not the published one is deleted and never reaches the manager.
    server.digest_page = "OK=00000000000000000000000000000000;";
    EXPECT_EQ(run_update(folder), InstallStatus::Refused);
    EXPECT_FALSE(std::filesystem::exists(package));
    EXPECT_TRUE(g_runs.empty());

    // A package of 9999 bytes or fewer is refused however its digest reads.
    server.package = std::string(9999, 'p');
    server.digest_page = "SHA256=" + Sha256_Hex(server.package) + ";";
    const DownloadResult small = Update_Download(folder);
    EXPECT_EQ(small.status, DownloadStatus::TooSmall);
    EXPECT_EQ(small.size, 9999) << "the window shows the size";
    EXPECT_FALSE(std::filesystem::exists(package));
    EXPECT_EQ(run_update(folder), InstallStatus::Refused);
    EXPECT_TRUE(g_runs.empty());

    server.package = std::string(10000, 'p'); // the smallest package taken
    server.digest_page = "SHA256=" + Sha256_Hex(server.package) + ";";
    const DownloadResult r = Update_Download(folder);
    ASSERT_TRUE(r.file);
    EXPECT_EQ(r.size, 10000);
    EXPECT_TRUE(Update_Needed(*r.file));
    EXPECT_EQ(Update_Install(*r.file), InstallStatus::Done);
    ASSERT_EQ(g_runs.size(), 1u);
    // Root's step gets the digest and the file, and checks the one against the other itself.
    EXPECT_EQ(g_runs[0], Package_Admit_Argv(*r.file, ::geteuid() == 0));
    EXPECT_EQ(std::vector<std::string>(g_runs[0].end() - 4, g_runs[0].end()),
              (std::vector<std::string>{Install_Package_Program(), "--sha256", Sha256_Hex(server.package), package}));
    EXPECT_FALSE(Update_Needed(*r.file)) << "the same package again needs no update";

    // Swapped after the check: not installed, and no password asked for.
    std::ofstream(package, std::ios::binary) << std::string(10000, 'x');
    EXPECT_EQ(Update_Install(*r.file), InstallStatus::Changed);
    EXPECT_EQ(g_runs.size(), 1u);

    // What root's step answers: 3 changed, 4 refused, pkexec's 126 and 127 (no password) failed.
    for (auto [code, status] : {std::pair{0, InstallStatus::Done}, std::pair{1, InstallStatus::Failed},
                                std::pair{3, InstallStatus::Changed}, std::pair{4, InstallStatus::Refused},
                                std::pair{126, InstallStatus::Failed}, std::pair{127, InstallStatus::Failed}})
        EXPECT_EQ(Package_Admit_Status(code), status) << code;
}

TEST(PackageInstall, NoDownloadServerNoUpdate) {
    trv_test::TempDir root, d;
    trv_test::ScopedEnv env;
    env.Set("TRV_ROOT", root.str());
    EXPECT_EQ(Update_Address(), "");
    EXPECT_FALSE(Update_Download(d / "update").file);
}

namespace {

// The race as it happens: pkexec asks for the administrator's password (the
// stand-in waits until the test answers), and meanwhile something running as
// the user replaces the checked package. Root's step then runs as the
// tests' build of trv-install-package with a stand-in for apt-get.
struct Prompt {
    trv_test::TempDir d;
    std::string pkexec = d / "pkexec", shown = d / "prompt-shown", answered = d / "answered";
    std::string apt_log = d / "apt.log";
    trv_test::ScopedEnv env;
    Prompt() {
        std::ofstream(pkexec) << "#!/bin/sh\n: > '" << shown << "'\nwhile [ ! -e '" << answered
                              << "' ]; do sleep 0.02; done\nPKEXEC_UID=$(id -u) exec \"$@\"\n";
        ::chmod(pkexec.c_str(), 0755);
        env.Set("TRV_INSTALL_WORK", d / "cache/trv-suite");
        env.Set("TRV_INSTALL_APT", trv_test::Fake_Apt(d, apt_log));
    }
};
Prompt* g_prompt = nullptr;

// Runs what Package_Install asked for through the stand-ins.
int through_prompt(const std::vector<std::string>& argv) {
    g_runs.push_back(argv);
    std::vector<std::string> run = {g_prompt->pkexec, TRV_TEST_ADMIT_PROGRAM};
    const std::size_t program = argv[0] == Install_Package_Program() ? 0 : 1;
    if (argv[program] != Install_Package_Program()) return -1;
    run.insert(run.end(), argv.begin() + static_cast<long>(program) + 1, argv.end());
    const ProcessResult r = Process_Run(run);
    return r.started ? r.exit_code : -1;
}

bool wait_for(const std::string& path) {
    for (int i = 0; i < 1000 && !std::filesystem::exists(path); ++i) ::usleep(10000);
    return std::filesystem::exists(path);
}

} // namespace

TEST(PackageInstall, APackageSwappedDuringThePasswordPromptIsNeverInstalled) {
    Launcher l;
    Prompt prompt;
    g_prompt = &prompt;
    Package_Launcher_Set(through_prompt);
    DownloadServer server;
    trv_test::TempDir root, d;
    server.package = trv_test::Slurp(trv_test::Make_Deb(d, kSuitePackage, 12000, 'a'));
    const std::string evil = trv_test::Slurp(trv_test::Make_Deb(d, kSuitePackage, 12000, 'z'));
    ASSERT_GT(server.package.size(), 10000u);
    server.digest_page = "SHA256=" + Sha256_Hex(server.package) + ";";
    trv_test::ScopedEnv env;
    env.Set("TRV_ROOT", root.str());
    env.Set("TRV_DOWNLOAD_HOST_1", "127.0.0.1:" + std::to_string(server.http.Port()));

    const DownloadResult r = Update_Download(d / "update");
    ASSERT_TRUE(r.file);
    InstallStatus status = InstallStatus::Done;
    std::thread update([&] { status = Update_Install(*r.file); });
    ASSERT_TRUE(wait_for(prompt.shown));
    // The user's side swaps the package while the password is typed.
    const std::string swap = r.file->Path() + ".new";
    std::ofstream(swap, std::ios::binary) << evil;
    ASSERT_EQ(::rename(swap.c_str(), r.file->Path().c_str()), 0);
    std::ofstream(prompt.answered) << "";
    update.join();
    EXPECT_EQ(status, InstallStatus::Changed) << "the update reports the mismatch";
    EXPECT_EQ(trv_test::Slurp(prompt.apt_log), "") << "apt-get never saw the swapped file";
    EXPECT_TRUE(Update_Needed(*r.file)) << "nothing recorded as installed";

    // Unswapped, apt-get installs root's copy of the checked bytes, not the user's file.
    std::filesystem::remove(prompt.shown);
    const DownloadResult again = Update_Download(d / "update");
    ASSERT_TRUE(again.file);
    EXPECT_EQ(Update_Install(*again.file), InstallStatus::Done);
    const std::string line = trv_test::Slurp(prompt.apt_log);
    EXPECT_EQ(line.rfind(prompt.d / "cache/trv-suite/install.", 0), 0u) << line;
    EXPECT_NE(line.find(" " + Sha256_Hex(server.package) + "\n"), std::string::npos) << line;
    EXPECT_FALSE(Update_Needed(*again.file));
    g_prompt = nullptr;
}

// The programs run as root are named by the path the build installs them
// to, whatever PATH holds, and an install puts them exactly there.
TEST(PackageInstall, RootProgramsAreNamedByTheirInstalledPath) {
    trv_test::TempDir d, stage;
    std::filesystem::create_directories(d / "bin");
    for (const char* decoy : {"pkexec", "k3621-setup-printer", "trv-install-package", "apt-get"}) {
        std::ofstream(d / "bin/" + decoy) << "#!/bin/sh\nexit 0\n";
        ::chmod((d / "bin/" + decoy).c_str(), 0755);
    }
    trv_test::ScopedEnv env;
    const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
    env.Set("PATH", d / "bin:" + path);
    const std::string prefix = TRV_TEST_INSTALL_PREFIX;
    EXPECT_EQ(Printer_Setup_Argv(false),
              (std::vector<std::string>{"/usr/bin/pkexec", prefix + "/bin/k3621-setup-printer"}));
    EXPECT_EQ(Printer_Setup_Argv(true), (std::vector<std::string>{prefix + "/bin/k3621-setup-printer"}));
    EXPECT_EQ(Install_Package_Program(), prefix + "/libexec/trv/trv-install-package");
    env.Set("PATH", path);

    const std::string install = "DESTDIR='" + stage.str() + "' '" TRV_TEST_CMAKE "' --install '" TRV_TEST_BUILD_DIR
                                "' >'" + (d / "install.log") + "' 2>&1";
    ASSERT_EQ(std::system(install.c_str()), 0) << trv_test::Slurp(d / "install.log");
    for (const std::string& program : {Setup_Printer_Program(), Install_Package_Program()}) {
        struct stat st {};
        ASSERT_EQ(::stat((stage.str() + program).c_str(), &st), 0) << program << " is where the install puts it";
        EXPECT_TRUE(S_ISREG(st.st_mode) && (st.st_mode & 0111)) << program;
    }
}
