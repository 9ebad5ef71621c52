#include "shared/platform/sysinfo.h"

#include <gtest/gtest.h>

using namespace trv;

TEST(SysInfo, AnswersFromTheRealSystem) {
    EXPECT_EQ(Win_Ver().rfind("Linux ", 0), 0u);
    EXPECT_GT(Disk_Free("/tmp"), 0);
    EXPECT_EQ(Disk_Free("/no/such/volume"), -1);
    EXPECT_GT(Memory_Status().total, 0u);
    EXPECT_FALSE(Host_Name().empty());
    EXPECT_FALSE(Login_Name().empty());
}
