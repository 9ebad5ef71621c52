#include "shared/platform/paths.h"

#include <cstdlib>
#include <gtest/gtest.h>

using namespace trv;

TEST(Paths, RootFollowsTrvRoot) {
    const char* old = std::getenv("TRV_ROOT");
    std::string keep = old ? old : "";
    ::setenv("TRV_ROOT", "/tmp/X", 1);
    EXPECT_EQ(Root_Dir(), "/tmp/X/");
    ::unsetenv("TRV_ROOT");
    EXPECT_EQ(Root_Dir(), Home_Dir() + "TRV/");
    if (old) ::setenv("TRV_ROOT", keep.c_str(), 1);
}
