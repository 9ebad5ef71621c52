/*
 * Checks how the program finds its folders. Root_Dir follows TRV_ROOT and falls back to "TRV/"
 * under the home folder. Program_Folder_For keeps a program's files beside it only when a
 * CMakeCache.txt marks a build tree. Both tests change the process environment and put it back.
 */
#include "shared/platform/paths.h"

#include <cstdlib>
#include <gtest/gtest.h>

using namespace trv;

TEST(Paths, RootFollowsTrvRoot) {
    // The old value is copied out before setenv, which may make the returned pointer invalid.
    const char* old = std::getenv("TRV_ROOT");
    std::string keep = old ? old : "";
    ::setenv("TRV_ROOT", "/tmp/X", 1);
    // A trailing slash is added to the variable's value.
    EXPECT_EQ(Root_Dir(), "/tmp/X/");
    ::unsetenv("TRV_ROOT");
    EXPECT_EQ(Root_Dir(), Home_Dir() + "TRV/");
    if (old) ::setenv("TRV_ROOT", keep.c_str(), 1);
}

// An installed program (root can write its folder) must not keep settings or
// logs beside itself; a copy run from its build tree does.
TEST(Paths, OnlyABuildTreeKeepsItsFilesBesideTheProgram) {
    char tmpl[] = "/tmp/trv_paths_XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    const std::string top = std::string(tmpl) + "/";
    const std::string bin = top + "usr/bin/";
    ASSERT_EQ(std::system(("mkdir -p " + bin).c_str()), 0);
    ::setenv("TRV_ROOT", (top + "root").c_str(), 1);
    Program_Name_Set("K3621");

    EXPECT_EQ(Program_Folder_For(bin), top + "root/K3621/") << "an installed, writable folder";
    // The cache file sits in the folder above bin, and that alone turns the same folder into a
    // build tree.
    ASSERT_EQ(std::system(("touch " + top + "usr/CMakeCache.txt").c_str()), 0);
    EXPECT_EQ(Program_Folder_For(bin), bin) << "a build tree";
    EXPECT_EQ(Program_Folder(), Exe_Folder()) << "this test runs from its build tree";

    ::unsetenv("TRV_ROOT");
    EXPECT_EQ(std::system(("rm -rf " + top).c_str()), 0);
}
