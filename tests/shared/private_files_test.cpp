// The per-user tree after a fresh start under the usual umask 022: settings
// and identity saved, a document converted, a mail sent (kept in the spool,
// as no server answers) and a received mail with an attachment read. Nothing
// in ~/TRV may be used by group or others. The programs run as installed
// copies do: outside their build tree, with the default folder root ~/TRV.
#include "mailer/bsmtp_settings.h"
#include "shared/platform/paths.h"
#include "shared/session/identity.h"
#include "test_util.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <algorithm>
#include <sys/stat.h>
#include <sys/wait.h>

namespace fs = std::filesystem;

namespace {

int run(const std::string& command) {
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

TEST(PrivateFiles, NothingUnderTheRootIsOpenToOthersAfterAFreshRun) {
    trv_test::TempDir d;
    const std::string home = d / "home", prog = d / "prog", log = d / "run.log";
    fs::create_directories(home);
    fs::create_directories(prog);
    for (const char* p : {"K3621", "K3614"}) fs::copy_file(trv_test::BinDir() + p, prog + "/" + p);
    const char* old_home = std::getenv("HOME");
    const std::string kept_home = old_home ? old_home : "";
    ::setenv("HOME", home.c_str(), 1);
    ::unsetenv("TRV_ROOT");
    const mode_t old_umask = ::umask(022);
    const std::string env = "cd '" + d.str() + "' && env -u DISPLAY -u WAYLAND_DISPLAY -u TRV_ROOT HOME='" + home +
                            "' TRV_LIB_DIR='" + trv_test::BinDir() + "' ";

    // The windows' saves run in a program started through App_Run.
    ASSERT_TRUE(trv::Root_Private_Umask());
    // The mail settings as the settings window saves them (with a password).
    trv::Program_Name_Set("K3614");
    trv::Bsmtp_Program_Folder_Set(home + "/TRV/K3614/");
    trv::MailSettings& s = trv::Bsmtp();
    s.smtp_server = "127.0.0.1";
    s.port = std::to_string(trv_test::Closed_Port());
    s.agent = "agent@example.jp";
    s.password = "smtp password";
    ASSERT_EQ(trv::BSMTP_INI_SAVE(), 1);
    // Registering.
    trv::Program_Name_Set("K3621");
    trv::Root_Init();
    trv::Identity who;
    who.id = "001";
    who.full_name = "山田";
    who.wf_pwd = "board password";
    ASSERT_EQ(trv::Uid_Save_Ini(who), 0);

    std::ofstream(d / "Report.ps") << "%!PS-Adobe-3.0\n%%Title: (Report)\n%%Pages: 1\n%%EndComments\n%%Page: 1 1\n"
                                      "/Helvetica findfont 24 scalefont setfont 72 720 moveto (private) show\nshowpage\n%%EOF\n";
    EXPECT_EQ(run(env + "'" + prog + "/K3621' '" + (d / "Report.ps") + "' >>'" + log + "' 2>&1"), 0) << trv_test::Slurp(log);
    EXPECT_EQ(run(env + "'" + prog + "/K3614' --send to@example.jp subject '" + (d / "Report.ps") + "' </dev/null >>'" +
                  log + "' 2>&1"),
              1)
        << "kept in the spool: " << trv_test::Slurp(log);
    EXPECT_EQ(run(env + "'" + prog + "/K3614' --read '" + trv_test::SourceDir() +
                  "tests/mailer/mails/qp_attachment.eml' >>'" + log + "' 2>&1"),
              0)
        << trv_test::Slurp(log);
    ::umask(old_umask);
    ::setenv("HOME", kept_home.c_str(), 1);
    trv::Bsmtp_Program_Folder_Set("");

    std::vector<std::string> open, seen;
    for (const auto& e : fs::recursive_directory_iterator(home + "/TRV")) {
        struct stat st {};
        ASSERT_EQ(::lstat(e.path().c_str(), &st), 0);
        seen.push_back(e.path().string().substr(home.size()));
        if (st.st_mode & 077) open.push_back(e.path().string().substr(home.size()) + " " + std::to_string(st.st_mode & 0777));
    }
    std::string listing;
    for (const auto& p : open) listing += p + "\n";
    EXPECT_TRUE(open.empty()) << "open to group or others:\n" << listing;
    // What the run was to leave, so that an empty tree cannot pass.
    auto has = [&](const std::string& tail) {
        return std::any_of(seen.begin(), seen.end(), [&](const std::string& p) {
            return p.size() >= tail.size() && p.compare(p.size() - tail.size(), tail.size(), tail) == 0;
        });
    };
    const std::string user = "/TRV/USERS/" + trv::Get_UserName();
    for (const std::string& f : {user + "/trv_uid.dat", user + "/PdfWriter/Report.PDF", std::string("/K3614_MAIL.INI"),
                                 std::string(".TRY"), std::string("/notes.txt")})
        EXPECT_TRUE(has(f)) << f << " in\n" << [&] {
            std::string all;
            for (const auto& p : seen) all += p + "\n";
            return all;
        }();
}

// A user folder planted as a link to somewhere else: the job fails with the
// reason, and nothing is read or written through the link.
TEST(PrivateFiles, APlantedUserFolderFailsTheJobAndGetsNothing) {
    trv_test::TempDir d;
    const std::string home = d / "home", elsewhere = d / "elsewhere", log = d / "run.log";
    fs::create_directories(home + "/TRV/USERS");
    fs::create_directories(elsewhere);
    ASSERT_EQ(::symlink(elsewhere.c_str(), (home + "/TRV/USERS/" + trv::Get_UserName()).c_str()), 0);
    fs::create_directories(d / "prog");
    fs::copy_file(trv_test::BinDir() + "K3621", d / "prog/K3621");
    std::ofstream(d / "Doc.ps") << "%!PS-Adobe-3.0\n%%Title: (Doc)\n%%Pages: 1\n%%EndComments\n%%Page: 1 1\nshowpage\n%%EOF\n";
    EXPECT_EQ(run("cd '" + d.str() + "' && env -u DISPLAY -u WAYLAND_DISPLAY -u TRV_ROOT HOME='" + home +
                  "' TRV_LIB_DIR='" + trv_test::BinDir() + "' '" + (d / "prog/K3621") + "' '" + (d / "Doc.ps") +
                  "' >'" + log + "' 2>&1"),
              1);
    EXPECT_NE(trv_test::Slurp(log).find("symbolic link"), std::string::npos) << trv_test::Slurp(log);
    EXPECT_TRUE(fs::is_empty(elsewhere));
}
