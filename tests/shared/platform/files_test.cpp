/*
 * Exercises the file helpers in a temporary folder: making folders with their parents and with a
 * given mode, private writes, removing a tree without following links, copying over a target and
 * moving to another file system. Results are checked through the helpers' errno-style return
 * values and through stat and std::filesystem. File_Replace_Seam_Set installs a process-wide hook
 * into the replace step, so the copy test sets it for one call and clears it at once.
 */
#include "shared/platform/fd_io.h"
#include "shared/platform/files.h"
#include "test_util.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

using namespace trv;

namespace {
// Reads the whole file through Path_Read_All; a failed read is recorded as a test failure naming
// the path, and the caller still gets whatever text was read.
std::string content(const std::string& path) {
    std::string s;
    EXPECT_EQ(Path_Read_All(path, s), 0) << path;
    return s;
}
// Hook for the replace step that fails every call with EIO and ignores both paths;
// File_Copy_Replace passes that EIO back as its own result.
int crash_before_rename(const std::string&, const std::string&) { return EIO; }
} // namespace

TEST(PlatformFiles, FolderMadeWithItsParents) {
    trv_test::TempDir d;
    EXPECT_TRUE(Folder_Make(d / "a/b/c"));
    // Making a folder that already exists still succeeds.
    EXPECT_TRUE(Folder_Make(d / "a/b/c")) << "an existing folder";
    EXPECT_FALSE(Folder_Make(""));
    ASSERT_EQ(File_Replace_Atomic(d / "file", "x"), 0);
    // Fails because a plain file holds the place of a parent folder.
    EXPECT_FALSE(Folder_Make(d / "file/sub")) << "a file stands in the way";
}

// A mode given is each new folder's whatever the umask; one already there keeps its own.
TEST(PlatformFiles, FolderMadeWithAModeKeepsExistingOnes) {
    trv_test::TempDir d;
    ASSERT_TRUE(Folder_Make(d / "old"));
    ASSERT_EQ(::chmod((d / "old").c_str(), 0755), 0);
    // With umask 0277 a mode left to the umask would give 0700 & ~0277 = 0500, so reading 0700
    // below shows the mode is set outright; the umask is restored before the asserts so a failure
    // cannot leave it changed.
    const mode_t before = ::umask(0277);
    const bool made = Folder_Make(d / "old/a/b", 0700);
    ::umask(before);
    ASSERT_TRUE(made);
    auto mode = [](const std::string& p) {
        struct stat st {};
        EXPECT_EQ(::stat(p.c_str(), &st), 0) << p;
        // Keeps the permission, setuid, setgid and sticky bits and drops the file-type bits.
        return st.st_mode & 07777;
    };
    EXPECT_EQ(mode(d / "old"), 0755u);
    EXPECT_EQ(mode(d / "old/a"), 0700u);
    EXPECT_EQ(mode(d / "old/a/b"), 0700u);
}

// A private file lands in a folder made for it, and one that was open to
// others is replaced by the owner's own.
TEST(PlatformFiles, PrivateWriteMakesTheFolderAndNarrowsTheRights) {
    trv_test::TempDir d;
    ASSERT_EQ(File_Write_Private(d / "new/sub/f", "one"), 0);
    // Opens the file to others so the second write has to narrow it back to 0600.
    ASSERT_EQ(::chmod((d / "new/sub/f").c_str(), 0644), 0);
    ASSERT_EQ(File_Write_Private(d / "new/sub/f", "two"), 0);
    EXPECT_EQ(content(d / "new/sub/f"), "two");
    struct stat st {};
    ASSERT_EQ(::stat((d / "new/sub/f").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    ASSERT_EQ(File_Replace_Atomic(d / "file", "x"), 0);
    // ENOTDIR comes back when a file sits where a folder would have to be made.
    EXPECT_EQ(File_Write_Private(d / "file/f", "y"), ENOTDIR) << "a file stands in the folder's way";
}

// A folder goes with everything in it; a link inside goes, its target stays.
TEST(PlatformFiles, FolderRemovedWholeWithoutFollowingLinks) {
    trv_test::TempDir d;
    ASSERT_EQ(File_Replace_Atomic(d / "outside", "keep"), 0);
    ASSERT_TRUE(Folder_Make(d / "f/sub"));
    ASSERT_EQ(File_Replace_Atomic(d / "f/sub/a", "x"), 0);
    ASSERT_EQ(File_Replace_Atomic(d / "f/b", "y"), 0);
    ASSERT_EQ(::symlink((d / "outside").c_str(), (d / "f/link").c_str()), 0);
    // This link points at the temporary folder itself, so following it would delete "outside" and
    // the whole test tree.
    ASSERT_EQ(::symlink(d.str().c_str(), (d / "f/folder-link").c_str()), 0);
    EXPECT_EQ(Folder_Remove_All(d / "f"), 0);
    EXPECT_FALSE(std::filesystem::exists(d / "f"));
    EXPECT_EQ(content(d / "outside"), "keep");
    // A second removal finds nothing and reports ENOENT; a plain file is refused with ENOTDIR.
    EXPECT_EQ(Folder_Remove_All(d / "f"), ENOENT);
    EXPECT_EQ(Folder_Remove_All(d / "outside"), ENOTDIR);
}

TEST(PlatformFiles, CopyKeepsBytesModeAndTimeOrLeavesTheOldTarget) {
    trv_test::TempDir d;
    ASSERT_EQ(File_Replace_Atomic(d / "src", "new content"), 0);
    ASSERT_EQ(::chmod((d / "src").c_str(), 0640), 0);
    // times[0] sets the access time and times[1] the modification time, in seconds; the copy must
    // carry the 2000 over.
    struct timespec times[2] = {{1000, 0}, {2000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, (d / "src").c_str(), times, 0), 0);
    // The old target is longer than the new content, so the later check also shows that none of
    // its tail is left behind.
    ASSERT_EQ(File_Replace_Atomic(d / "dst", "an older and longer content"), 0);

    File_Replace_Seam_Set(&crash_before_rename);
    std::string failed;
    EXPECT_EQ(File_Copy_Replace(d / "src", d / "dst", &failed), EIO);
    File_Replace_Seam_Set(nullptr);
    EXPECT_EQ(failed, d / "dst");
    EXPECT_EQ(content(d / "dst"), "an older and longer content") << "a crash before the rename";

    EXPECT_EQ(File_Copy_Replace(d / "src", d / "dst"), 0);
    EXPECT_EQ(content(d / "dst"), "new content");
    struct stat st {};
    ASSERT_EQ(::stat((d / "dst").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(st.st_mtime, 2000);

    EXPECT_EQ(File_Copy_Replace(d / "missing", d / "dst", &failed), ENOENT);
    EXPECT_EQ(failed, d / "missing");
}

TEST(PlatformFiles, MoveAcrossFileSystemsCopiesAndRemovesTheSource) {
    trv_test::TempDir d;
    struct statfs a {}, b {};
    // Only different f_type values prove the two folders lie on different file systems; if they
    // are equal or statfs fails, the move would be a plain rename, so the test is skipped.
    if (::statfs("/dev/shm", &a) != 0 || ::statfs(d.str().c_str(), &b) != 0 || a.f_type == b.f_type)
        GTEST_SKIP() << "/dev/shm is no other file system than the temporary folder here";
    ASSERT_EQ(File_Replace_Atomic(d / "m", "move me"), 0);
    // The process id in the name keeps parallel runs from sharing one file.
    const std::string other = "/dev/shm/trv_move_test_" + std::to_string(::getpid());
    EXPECT_EQ(File_Rename_Or_Copy(d / "m", other), 0);
    EXPECT_FALSE(std::filesystem::exists(d / "m"));
    EXPECT_EQ(content(other), "move me");
    ::unlink(other.c_str());
    // The source was removed by the move, so a second move reports ENOENT.
    EXPECT_EQ(File_Rename_Or_Copy(d / "m", other), ENOENT);
}
