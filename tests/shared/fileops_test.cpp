/*
 * Tests the file helpers in a temporary folder. Covers existence and size, copying, moving into an
 * existing folder, deletion by wildcard, whole-file writes that leave no temporaries, and
 * splitting paths into folder, base and extension. The put and get helpers fail the test when a
 * write or read fails.
 */
#include "shared/fileops.h"
#include "shared/textutil.h"
#include "test_util.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace trv;

namespace {
// ASSERT_EQ in a void helper only returns from the helper, so the calling test goes on after a
// failed write.
void put(const std::string& path, const std::string& text) { ASSERT_EQ(File_Write_All(path, text), 0); }
std::string get(const std::string& path) {
    std::string s;
    EXPECT_TRUE(File_Read_Bytes(path, s));
    return s;
}
} // namespace

TEST(FileOps, ExistSizeCopyMoveDelete) {
    trv_test::TempDir d;
    // A missing file reads as 0 for both existence and size.
    EXPECT_EQ(File_Exist(d / "a.txt"), 0);
    EXPECT_EQ(File_Size(d / "a.txt"), 0);
    put(d / "a.txt", "hello");
    EXPECT_EQ(File_Exist(d / "a.txt"), 1);
    EXPECT_EQ(File_Exist(d.str()), 0) << "a folder is not a file";
    EXPECT_EQ(File_Size(d / "a.txt"), 5);

    put(d / "b.txt", "old");
    // File_cpy overwrites an existing target and returns 1 on success.
    EXPECT_EQ(File_cpy(d / "a.txt", d / "b.txt"), 1);
    EXPECT_EQ(get(d / "b.txt"), "hello");

    // Moving into a folder that does not exist fails with 0 and does not create the folder.
    EXPECT_EQ(File_Move(d / "b.txt", d / "sub/c.txt"), 0) << "target folder missing";
    // Making "sub/deeper" also creates "sub", which the next move needs.
    ASSERT_EQ(Dir_Make(d / "sub/deeper"), 1);
    EXPECT_EQ(File_Move(d / "b.txt", d / "sub/c.txt"), 1);
    EXPECT_EQ(File_Exist(d / "b.txt"), 0);
    // -1, not 0, means source and target are the same file, and the file stays in place.
    EXPECT_EQ(File_Move(d / "sub/c.txt", d / "sub/c.txt"), -1) << "onto itself keeps the file";
    EXPECT_EQ(File_Move(d / "sub/c.txt", d / "sub/deeper/../c.txt"), -1) << "the same file by another path";
    EXPECT_EQ(get(d / "sub/c.txt"), "hello");

    EXPECT_EQ(File_cpy(d / "missing", d / "x"), 0);
    EXPECT_EQ(File_Exist(d / "x"), 0);
}

TEST(FileOps, DeletesByPattern) {
    trv_test::TempDir d;
    for (const char* n : {"1.pdf", "2.pdf", "12.pdf", "keep.tif", "3.PDF"}) put(d / n, "x");
    // '?' matches one character and '*' any run. Matching is case-sensitive, so 3.PDF survives
    // *.pdf.
    File_del(d / "?.pdf");
    EXPECT_EQ(File_Exist(d / "1.pdf"), 0);
    EXPECT_EQ(File_Exist(d / "2.pdf"), 0);
    EXPECT_EQ(File_Exist(d / "12.pdf"), 1);
    File_del(d / "*.pdf");
    EXPECT_EQ(File_Exist(d / "12.pdf"), 0);
    EXPECT_EQ(File_Exist(d / "keep.tif"), 1);
    EXPECT_EQ(File_Exist(d / "3.PDF"), 1);
    File_del(d / "nothing-here");  // errors are ignored
}

TEST(FileOps, WriteAllLeavesNoTemporaryAndKeepsOldFileOnFailure) {
    trv_test::TempDir d;
    put(d / "f.txt", "first");
    put(d / "f.txt", "second");
    EXPECT_EQ(get(d / "f.txt"), "second");
    ::chmod(d.str().c_str(), 0500);
    // A read-only folder blocks the new file, so the write must fail and keep the old content.
    // Root ignores the permission bits, so the check is skipped for root.
    if (::geteuid() != 0) {
        EXPECT_NE(File_Write_All(d / "f.txt", "third"), 0);
        EXPECT_EQ(get(d / "f.txt"), "second");
    }
    ::chmod(d.str().c_str(), 0700);
    // Only f.txt may remain: no write, failed or not, leaves a temporary file beside it.
    int entries = 0;
    for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(d.str())) ++entries;
    EXPECT_EQ(entries, 1);
}

TEST(FileOps, SplitsPaths) {
    struct Case {
        const char *path, *folder, *base, *ext, *parent, *name;
    } cases[] = {
        {"/a/b/report.pdf", "/a/b/", "report", ".pdf", "/a/b", "report.pdf"},
        {"report", "", "report", "", "", "report"},
        {"/a/b.c/noext", "/a/b.c/", "noext", "", "/a/b.c", "noext"},
        {"/a/x.tar.gz", "/a/", "x.tar", ".gz", "/a", "x.tar.gz"},
        {"/a/.hidden", "/a/", ".hidden", "", "/a", ".hidden"},
        {"/a/dir/", "/a/dir/", "", "", "/a/dir", ""},
    };
    // drive is empty for these paths. folder keeps its trailing slash while Path_Folder drops it.
    // Only the last dot in the file name starts an extension, and a leading dot belongs to the
    // base.
    for (const auto& c : cases) {
        PathParts p = Path_Split(c.path);
        EXPECT_EQ(p.drive, "") << c.path;
        EXPECT_EQ(p.folder, c.folder) << c.path;
        EXPECT_EQ(p.base, c.base) << c.path;
        EXPECT_EQ(p.ext, c.ext) << c.path;
        EXPECT_EQ(Path_Folder(c.path), c.parent) << c.path;
        EXPECT_EQ(Path_FileName(c.path), c.name) << c.path;
    }
}

// A few text-helper cases: the non-overlapping replace, a tag without its end marker giving empty,
// and Str_Split2 keeping a trailing empty piece.
TEST(TextUtil, ReplaceTagSplit) {
    EXPECT_EQ(Str_Replace("a-b-c", "-", "--"), "a--b--c");
    EXPECT_EQ(Str_Replace("aaa", "aa", "b"), "ba");
    EXPECT_EQ(Str_GetTag("x<A>val</A>y", "<A>", "</A>"), "val");
    EXPECT_EQ(Str_GetTag("x<A>val", "<A>", "</A>"), "");
    EXPECT_EQ(Str_Split2("a/b/", "/"), (std::vector<std::string>{"a", "b", ""}));
    EXPECT_EQ(Str_Split2("abc", "/"), (std::vector<std::string>{"abc"}));
}
