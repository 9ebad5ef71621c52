/*
 * Tests how installation settings are looked up. Each row of kInstallSources sets some mix of
 * sources, and Install_Setting must return the row winner's value. Install_Setting_Machine must
 * not take a user's file, and as root it also drops a machine file flagged foreign or in an open
 * folder. Read_Root_Owned is checked to refuse links, relative paths, "..", folders of another
 * owner and group-writable files. Sources are cleared after each case so rows do not leak into
 * each other.
 */
#include "shared/base/install_settings.h"

#include "shared/files/fileops.h"
#include "shared/platform/install_file.h"
#include "tests/install_sources.h"

#include <cstdlib>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace trv;

TEST(InstallSettings, EachSourceInItsOrderAndRootTrustsOnlyRoot) {
    for (const auto& row : trv_test::kInstallSources) {
        trv_test::TempDir d;
        // Each source is given a value that names it, so the result shows which source won.
        trv_test::Apply_Install_Sources(row, d, "TRV_TEST_KEY", [](const std::string& s) { return "from-" + s; });
        const std::string winner = trv_test::Install_Winner(row);
        EXPECT_EQ(Install_Setting("TRV_TEST_KEY", "default"), winner.empty() ? "default" : "from-" + winner)
            << row.name;
        // What root decides for another user never comes from a user's file.
        const bool machine_ok =
            row.machine && !(::geteuid() == 0 && (row.machine_foreign || row.machine_folder_open));
        const std::string machine_winner = row.env ? "env" : machine_ok ? "machine" : "";
        EXPECT_EQ(Install_Setting_Machine("TRV_TEST_KEY", "default"),
                  machine_winner.empty() ? "default" : "from-" + machine_winner)
            << row.name;
        // Cleared on each pass so the next row starts with no source set.
        trv_test::Clear_Install_Sources("TRV_TEST_KEY");
    }
}

TEST(InstallSettings, TheMachineDecisionNeverReadsTheUsersFile) {
    trv_test::TempDir d;
    const trv_test::InstallSources both{"both files", false, true, true, false, false, false, "user", "user"};
    // The user source gets "1" and any other gets "0", so a "1" from the machine lookup would mean
    // it read the user's file.
    trv_test::Apply_Install_Sources(both, d, "PRINT_SYSTEM_USERS", [](const std::string& s) {
        return std::string(s == "user" ? "1" : "0");
    });
    EXPECT_EQ(Install_Setting(kSetPrintSystemUsers, "0"), "1");
    EXPECT_EQ(Install_Setting_Machine(kSetPrintSystemUsers, "0"), "0");
    trv_test::Clear_Install_Sources("PRINT_SYSTEM_USERS");
}

TEST(InstallSettings, RootReadsAFileOnlyThroughFoldersOfRootsAndNoLink) {
    // chown and the owner checks need euid 0.
    if (::geteuid() != 0) GTEST_SKIP() << "the checks apply to a process running as root";
    trv_test::TempDir d;
    const std::string dir = d / "etc";
    ASSERT_EQ(::mkdir(dir.c_str(), 0755), 0);
    const std::string file = dir + "/TRV_INSTALL.ini";
    {
        // The file is made 0644 in a 0755 folder, both owned by root, so the first read must
        // succeed.
        const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, "K=v\n", 4), 4);
        ::close(fd);
    }
    std::string text;
    EXPECT_EQ(install_file::Read_Root_Owned(file, text), 0);
    EXPECT_EQ(text, "K=v\n");
    // A link on the way, a relative path, ".." and a folder of another owner are refused.
    ASSERT_EQ(::symlink(dir.c_str(), (d / "link").c_str()), 0);
    EXPECT_NE(install_file::Read_Root_Owned(d / "link/TRV_INSTALL.ini", text), 0);
    ASSERT_EQ(::symlink(file.c_str(), (d / "file-link").c_str()), 0);
    EXPECT_NE(install_file::Read_Root_Owned(d / "file-link", text), 0);
    // A relative path and ".." give exactly EPERM, while the link cases are only checked to fail.
    EXPECT_EQ(install_file::Read_Root_Owned("etc/TRV_INSTALL.ini", text), EPERM);
    EXPECT_EQ(install_file::Read_Root_Owned(dir + "/../etc/TRV_INSTALL.ini", text), EPERM);
    // Giving the folder to another uid is enough to make the read fail, though the file itself is
    // unchanged.
    ASSERT_EQ(::chown(dir.c_str(), 65534, 65534), 0);
    EXPECT_EQ(install_file::Read_Root_Owned(file, text), EPERM);
    // The folder goes back to root first, so the group-write bit on the file is the only reason
    // left for refusal.
    ASSERT_EQ(::chown(dir.c_str(), 0, 0), 0);
    ASSERT_EQ(::chmod(file.c_str(), 0664), 0);
    EXPECT_EQ(install_file::Read_Root_Owned(file, text), EPERM) << "writable by the group";
}

// TRV_ROOT points at the temporary folder, so the install file is read from MANAGE below it. With
// neither file nor environment value, the built-in key applies and an unset setting returns its
// default. The file's CIPHER_KEY overrides the built-in key, and TRV_CIPHER_KEY overrides the
// file.
TEST(InstallSettings, BuiltInSecretsAreInstallationSettings) {
    trv_test::TempDir d;
    ::setenv("TRV_ROOT", d.str().c_str(), 1);
    ::unsetenv("TRV_CIPHER_KEY");
    EXPECT_EQ(Cipher_Key(), "velbor8");
    EXPECT_EQ(Install_Setting(kSetMailUnmask, "mosqid"), "mosqid");
    ASSERT_EQ(File_Write_All(d / "MANAGE/TRV_INSTALL.ini", "CIPHER_KEY=other12\r\n"), 0);
    EXPECT_EQ(Cipher_Key(), "other12");
    ::setenv("TRV_CIPHER_KEY", "fromenv", 1);
    EXPECT_EQ(Cipher_Key(), "fromenv");
    ::unsetenv("TRV_CIPHER_KEY");
    ::unsetenv("TRV_ROOT");
}
