/*
 * Queries the running Linux system and checks each answer's form: the OS name, a four-field dotted
 * version, free disk space, total memory, the host name and the login name. A missing volume
 * reports -1 free space.
 */
#include "shared/platform/sysinfo.h"

#include <gtest/gtest.h>
#include <regex>

using namespace trv;

TEST(SysInfo, AnswersFromTheRealSystem) {
    EXPECT_EQ(Os_Name().rfind("Linux ", 0), 0u);
    // Four decimal fields, the kernel's release first.
    const std::string v = Win_Ver();
    EXPECT_TRUE(std::regex_match(v, std::regex("[0-9]+\\.[0-9]+\\.[0-9]+\\.[0-9]+"))) << v;
    // The text up to and including the version's first dot must start right after the six
    // characters of "Linux ".
    EXPECT_EQ(Os_Name().find(v.substr(0, v.find('.') + 1)), 6u) << Os_Name();
    EXPECT_GT(Disk_Free("/tmp"), 0);
    EXPECT_EQ(Disk_Free("/no/such/volume"), -1);
    EXPECT_GT(Memory_Status().total, 0u);
    EXPECT_FALSE(Host_Name().empty());
    EXPECT_FALSE(Login_Name().empty());
}
