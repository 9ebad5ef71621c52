/*
 * Checks where the cipher key comes from, weakest to strongest: a built-in value, then CIPHER_KEY
 * in MANAGE/TRV_INSTALL.ini under TRV_ROOT, then TRV_CIPHER_KEY.
 */
#include "shared/fileops.h"
#include "shared/install_settings.h"
#include "test_util.h"

#include <cstdlib>
#include <gtest/gtest.h>

using namespace trv;

TEST(InstallSettings, BuiltInSecretsAreInstallationSettings) {
    trv_test::TempDir d;
    ::setenv("TRV_ROOT", d.str().c_str(), 1);
    ::unsetenv("TRV_CIPHER_KEY");
    EXPECT_EQ(Cipher_Key(), "velbor8");
    // With no ini entry, the second argument comes back unchanged.
    EXPECT_EQ(Install_Setting(kSetMailUnmask, "mosqid"), "mosqid");
    ASSERT_EQ(File_Write_All(d / "MANAGE/TRV_INSTALL.ini", "CIPHER_KEY=other12\r\n"), 0);
    EXPECT_EQ(Cipher_Key(), "other12");
    ::setenv("TRV_CIPHER_KEY", "fromenv", 1);
    EXPECT_EQ(Cipher_Key(), "fromenv");
    ::unsetenv("TRV_CIPHER_KEY");
    ::unsetenv("TRV_ROOT");
}
