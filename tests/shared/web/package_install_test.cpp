#include "netlib/loopback_http.h"
#include "shared/runtime/sha256.h"
#include "shared/web/package_install.h"
#include "test_util.h"
#include "web_env.h"

#include <fstream>
#include <gtest/gtest.h>
#include <map>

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
    const auto as_root = Package_Install_Argv("/tmp/a b;rm -rf ~.deb", true);
    ASSERT_EQ(as_root.size(), 5u);
    EXPECT_EQ(as_root[0].substr(as_root[0].rfind('/') + 1), "apt-get");
    EXPECT_EQ(std::vector<std::string>(as_root.begin() + 1, as_root.end()),
              (std::vector<std::string>{"install", "-y", "--no-remove", "/tmp/a b;rm -rf ~.deb"}))
        << "the path stays one word";
    const auto as_user = Package_Install_Argv("ghostscript", false);
    ASSERT_EQ(as_user.size(), 6u);
    EXPECT_EQ(as_user[0].substr(as_user[0].rfind('/') + 1), "pkexec");
    EXPECT_EQ(as_user[1], as_root[0]);
    EXPECT_EQ(as_user.back(), "ghostscript");

    const auto printer = Printer_Setup_Argv(false);
    ASSERT_EQ(printer.size(), 2u);
    EXPECT_EQ(printer[1].substr(printer[1].rfind('/') + 1), "k3621-setup-printer");
    EXPECT_EQ(Printer_Setup_Argv(true).size(), 1u);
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
    EXPECT_EQ(g_runs[0].back(), package) << "an absolute path, which apt-get reads as a file";
    EXPECT_FALSE(Update_Needed(*r.file)) << "the same package again needs no update";

    // Swapped after the check: not installed.
    std::ofstream(package, std::ios::binary) << std::string(10000, 'x');
    EXPECT_EQ(Update_Install(*r.file), InstallStatus::Changed);
    EXPECT_EQ(g_runs.size(), 1u);
}

TEST(PackageInstall, NoDownloadServerNoUpdate) {
    trv_test::TempDir root, d;
    trv_test::ScopedEnv env;
    env.Set("TRV_ROOT", root.str());
    EXPECT_EQ(Update_Address(), "");
    EXPECT_FALSE(Update_Download(d / "update").file);
}
