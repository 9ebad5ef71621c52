/*
 * Checks the descriptor helpers, which return 0 or an errno value: replacing a file atomically
 * through AtomicFile and its different endings, the modes new and replaced files get under the
 * umask, positioned writes, and full reads from files and pipes. An AtomicFile writes to a
 * temporary in the target's folder. The target changes only when Commit renames that temporary
 * over it, while Abort or the destructor throw it away. File_Replace_Seam_Set swaps in a function
 * for the rename step and must be set back to nullptr afterwards.
 */
#include "shared/platform/fd_io.h"
#include "test_util.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace trv;

namespace {

std::string content(const std::string& path) {
    std::string s;
    EXPECT_EQ(Path_Read_All(path, s), 0) << path;
    return s;
}

// Counts what the folder holds, so a temporary left behind shows up as an extra entry.
int entries(const std::string& folder) {
    int n = 0;
    for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(folder)) ++n;
    return n;
}

// Installed as the seam, this returns EIO without renaming, so Commit fails the way it would if
// the process stopped just before the rename.
int crash_before_rename(const std::string&, const std::string&) { return EIO; }

} // namespace

// How an atomic replace ends, and what the folder holds afterwards.
TEST(FdIo, AtomicReplaceLeavesTheOldFileOrTheWholeNewOne) {
    enum class End { Commit, Abort, Destructor, CrashBeforeRename };
    struct Case {
        const char* name;
        End end;
        const char* target_after;
        int files_after; // the target, plus a temporary only where a crash leaves one
    } cases[] = {
        {"commit", End::Commit, "new", 1},
        {"abort", End::Abort, "a longer old content", 1},
        {"destructor", End::Destructor, "a longer old content", 1},
        {"crash before the rename", End::CrashBeforeRename, "a longer old content", 2},
    };
    for (const auto& c : cases) {
        trv_test::TempDir d;
        const std::string target = d / "f.dat";
        ASSERT_EQ(File_Replace_Atomic(target, "a longer old content"), 0);
        {
            AtomicFile f;
            ASSERT_EQ(f.Open(target), 0) << c.name;
            ASSERT_EQ(Fd_Write_All(f.fd(), "new", 3), 0) << c.name;
            // Writes go only to the temporary, so the target keeps its longer old content until
            // the ending is chosen.
            EXPECT_EQ(content(target), "a longer old content") << c.name << ": untouched before the end";
            switch (c.end) {
            case End::Commit: EXPECT_EQ(f.Commit(), 0) << c.name; break;
            case End::Abort: f.Abort(); break;
            case End::Destructor: break;
            case End::CrashBeforeRename:
                // The seam is set back right after Commit, so later cases and tests rename as
                // usual.
                File_Replace_Seam_Set(&crash_before_rename);
                EXPECT_EQ(f.Commit(), EIO) << c.name;
                File_Replace_Seam_Set(nullptr);
                break;
            }
        }
        EXPECT_EQ(content(target), c.target_after) << c.name;
        // Only the failed rename leaves its temporary behind, which gives 2 entries against 1 in
        // every other case.
        EXPECT_EQ(entries(d.str()), c.files_after) << c.name;
    }
}

TEST(FdIo, ReplaceFailsCleanlyWhenTheFolderIsMissing) {
    trv_test::TempDir d;
    // Opening the temporary fails with ENOENT, and nothing is left behind in the folder.
    EXPECT_EQ(File_Replace_Atomic(d / "no/such/f.dat", "x"), ENOENT);
    EXPECT_EQ(entries(d.str()), 0);
}

TEST(FdIo, NewFileTakesTheModeLessTheUmask) {
    struct Case {
        mode_t mode, umask, expected;
    } cases[] = {
        {0666, 022, 0644},
        {0600, 022, 0600},
        {0666, 077, 0600},
        {0644, 0, 0644},
    };
    for (const auto& c : cases) {
        trv_test::TempDir d;
        mode_t old = ::umask(c.umask);
        int r = File_Replace_Atomic(d / "f", "x", c.mode, false);
        ::umask(old);
        ASSERT_EQ(r, 0);
        struct stat st {};
        ASSERT_EQ(::stat((d / "f").c_str(), &st), 0);
        // The file gets the requested mode less the umask, for example 0666 with umask 022 gives
        // 0644.
        EXPECT_EQ(st.st_mode & 0777, c.expected) << std::oct << c.mode << " umask " << c.umask;
    }
}

// A private replace: the temporary is its owner's alone while it is
// written, and the file then takes the mode of the one it replaces.
TEST(FdIo, PrivateReplaceKeepsTheReplacedFilesMode) {
    struct Case {
        mode_t before;  // 0: no file yet
        mode_t after;
    } cases[] = {{0600, 0600}, {0644, 0644}, {0640, 0640}, {0, 0666 & ~027}};
    for (const auto& c : cases) {
        trv_test::TempDir d;
        const std::string target = d / "f";
        if (c.before) {
            ASSERT_EQ(File_Replace_Atomic(target, "old"), 0);
            ASSERT_EQ(::chmod(target.c_str(), c.before), 0);
        }
        const mode_t old_mask = ::umask(027);
        AtomicFile f;
        ASSERT_EQ(f.OpenPrivate(target), 0);
        struct stat st {};
        ASSERT_EQ(::fstat(f.fd(), &st), 0);
        // Whatever the old file's mode, the temporary is 0600 while it is being written.
        EXPECT_EQ(st.st_mode & 0777, 0600u) << std::oct << c.before;
        ASSERT_EQ(Fd_Write_All(f.fd(), "new", 3), 0);
        ASSERT_EQ(f.Commit(), 0);
        ::umask(old_mask);
        ASSERT_EQ(::stat(target.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, c.after) << std::oct << c.before;
        EXPECT_EQ(content(target), "new");
    }
}

TEST(FdIo, PositionedWritesAndFullReadsOfAShortFile) {
    trv_test::TempDir d;
    Fd fd = Fd_Open((d / "f").c_str(), O_RDWR | O_CREAT, 0600);
    ASSERT_TRUE(fd);
    ASSERT_EQ(Fd_Write_All(fd.get(), "0123456789", 10), 0);
    ASSERT_EQ(Fd_PWrite_All(fd.get(), "ab", 2, 3), 0);
    // Writing at offset 12 of a 10-byte file leaves a hole, and bytes 10 and 11 read back as
    // zeros.
    ASSERT_EQ(Fd_PWrite_All(fd.get(), "XY", 2, 12), 0) << "past the end leaves a hole";
    EXPECT_EQ(::lseek(fd.get(), 0, SEEK_CUR), 10) << "positioned writes leave the position alone";

    char buf[32];
    std::size_t got = 99;
    ASSERT_EQ(::lseek(fd.get(), 0, SEEK_SET), 0);
    // The read keeps going until the buffer is full or the file ends. Here it gets all 14 bytes
    // into a 32-byte buffer and reports the count through got.
    ASSERT_EQ(Fd_Read_Full(fd.get(), buf, sizeof buf, got), 0);
    EXPECT_EQ(std::string(buf, got), std::string("012ab56789\0\0XY", 14)) << "stops only at the end";
    ASSERT_EQ(Fd_Read_Full(fd.get(), buf, 4, got), 0);
    EXPECT_EQ(got, 0u) << "at the end";

    std::string all = "kept:";
    ASSERT_EQ(::lseek(fd.get(), 10, SEEK_SET), 10);
    // Fd_Read_All appends to the string, so "kept:" stays at the front of what the read returns.
    ASSERT_EQ(Fd_Read_All(fd.get(), all), 0);
    EXPECT_EQ(all, std::string("kept:\0\0XY", 9)) << "appends";
    EXPECT_EQ(fd.close(), 0);
    EXPECT_FALSE(fd);
    // A bad descriptor comes back as the EBADF return value rather than any other signal of
    // failure.
    EXPECT_EQ(Fd_Write_All(-1, "x", 1), EBADF);
}

TEST(FdIo, ReadAllTakesEverythingFromAPipe) {
    int p[2];
    ASSERT_EQ(::pipe(p), 0);
    Fd r(p[0]), w(p[1]);
    // Less than a pipe holds, so the writer needs no reader running beside it.
    const std::string sent(40000, 'p');
    ASSERT_EQ(Fd_Write_All(w.get(), sent.data(), sent.size()), 0);
    // Closing the write end is what gives the reader end-of-file; while the end stays open,
    // Fd_Read_All would keep waiting.
    w.reset();
    std::string got;
    ASSERT_EQ(Fd_Read_All(r.get(), got), 0);
    EXPECT_EQ(got, sent);
}

TEST(FdIo, PathReadAllReportsAMissingFile) {
    trv_test::TempDir d;
    std::string s = "stale";
    EXPECT_EQ(Path_Read_All(d / "missing", s), ENOENT);
    // The output is cleared on failure, so the caller never holds stale text from an earlier read.
    EXPECT_EQ(s, "") << "the old content is not mistaken for the file's";
}
