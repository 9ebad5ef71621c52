/*
 * Tests the path, listing, copy, move, delete, trash and search helpers on a temporary folder.
 * Modification times are set for real through Age, and questions and notices are recorded in the
 * fixture's ui. Copy modes compare those times and sizes, and some cases ask a question whose
 * queued answer decides the outcome. Tests that change state shared by the whole process, such as
 * the working folder, PATH, XDG_DATA_HOME or folder permissions, set it back before they end.
 */
#include "shared/files/fileops.h"
#include "shared/platform/paths.h"
#include "shared/runtime/error_report.h"
#include "tests/shared/shared_env.h"

#include <filesystem>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <utime.h>

using namespace trv;

namespace {
class Files : public shared_test::Env {
protected:
    // Sets a file's modification time to `t` seconds since the epoch.
    static void Age(const std::string& path, std::time_t t) {
        // utimbuf sets the access time and the modification time to the same value.
        struct utimbuf u {t, t};
        ASSERT_EQ(::utime(path.c_str(), &u), 0);
    }
};
using V = std::vector<std::string>;
} // namespace

// The mode only changes the case of the extension: 0 lowers it, 1 raises it and 2 keeps it. Mode 1
// also drops the trailing space. The folder loses its trailing slash except at the root, and a dot
// in a folder name is never taken as an extension.
TEST_F(Files, PathSplitByCaseMode) {
    struct Case {
        std::string path;
        int mode;
        std::string folder, name, ext;
    } cases[] = {
        {"/A/B/NAME.TXT", 2, "/A/B", "NAME", "TXT"},
        {"NAME", 2, "", "NAME", ""},
        {"/NAME.Pdf ", 1, "/", "NAME", "PDF"},
        {"dir/x.tar.GZ", 0, "dir", "x.tar", "gz"},
        {"/a.b/c", 2, "/a.b", "c", ""},
    };
    for (const auto& c : cases) {
        std::string drive = "?", folder, name, ext;
        // drive starts as "?" so that the check proves it is always overwritten with "".
        Path_Split(c.path, drive, folder, name, ext, c.mode);
        EXPECT_EQ(drive, "") << c.path;
        EXPECT_EQ(folder, c.folder) << c.path;
        EXPECT_EQ(name, c.name) << c.path;
        EXPECT_EQ(ext, c.ext) << c.path;
    }
    EXPECT_EQ(Path_BaseName("/x/report.final.pdf"), "report.final");
    // A missing path gives its parent. dir.str() ends in a slash, which is dropped here.
    EXPECT_EQ(Path_Folder(dir / "sub"), dir.str().substr(0, dir.str().size() - 1)) << "missing: the parent";
    ASSERT_EQ(Dir_Make(dir / "sub"), 1);
    EXPECT_EQ(Path_Folder(dir / "sub"), dir / "sub") << "an existing folder without a dot comes back whole";
    // A file directly under the root gives "/".
    EXPECT_EQ(Path_Folder("/file"), "/");
}

TEST_F(Files, ExistenceTests) {
    Put(dir / "a b.txt", "x");
    // The path is wrapped in quotes that File_Exist strips.
    EXPECT_EQ(File_Exist("\"" + dir / "a b.txt" + "\""), 1) << "double quotes are ignored";
    EXPECT_EQ(File_Exist(dir.str()), 0);
    EXPECT_EQ(File_Exist(""), 0);
    // A path with a NUL inside does not count as an existing file.
    EXPECT_EQ(File_Exist(std::string(dir / "a b.txt") + std::string(1, '\0')), 0);
    std::string folder = "  " + dir.str() + "  ";
    // Existdir trims the spaces around the path and writes the trimmed path back into its
    // argument.
    EXPECT_EQ(Existdir(folder), 1);
    EXPECT_EQ(folder, dir.str());
    // A drive letter is reported as present.
    EXPECT_EQ(Existdrv("C:"), 1);
    EXPECT_EQ(Existdrv(dir / "none"), 0);
    EXPECT_EQ(Drive_Type(dir / "none"), "specified doesn't exist");
    EXPECT_FALSE(Drive_Type("/").empty());
}

TEST_F(Files, ListingAndDeleting) {
    for (const char* n : {"a1.txt", "a2.txt", ".hidden.txt", "b.pdf", "noext"}) Put(dir / n, "x");
    ASSERT_EQ(Dir_Make(dir / "d1"), 1);
    ASSERT_EQ(Dir_Make(dir / "d2.x"), 1);
    V names;
    // Names come back sorted, hidden files included; folders are not counted.
    EXPECT_EQ(File_List(names, dir / "*.txt"), 3);
    EXPECT_EQ(names, (V{".hidden.txt", "a1.txt", "a2.txt"})) << "hidden files are listed too";
    EXPECT_EQ(File_max(dir / "a?.txt"), 2);
    // Five files match: a1.txt, a2.txt, .hidden.txt, b.pdf and noext. The folders d1 and d2.x do
    // not.
    EXPECT_EQ(File_max(dir / "*.*"), 5) << "*.* matches names without a dot as well";
    EXPECT_EQ(File_max(dir / "noext"), 1);
    // Dir_max counts only the folders.
    EXPECT_EQ(Dir_max(dir.str()), 2);
    EXPECT_EQ(Dir_list(names, dir / "*.x"), 1);
    EXPECT_EQ(names, V{"d2.x"});

    File_del(dir / "d1");
    EXPECT_TRUE(Dir_Exist(dir / "d1")) << "folders are left alone";
    // This removes a1.txt and a2.txt and leaves .hidden.txt, so one .txt file remains.
    File_del(dir / "a*.txt");
    EXPECT_EQ(File_max(dir / "*.txt"), 1);

    Put(dir / "z.bin", "secret");
    // File_del_Zero removes the file.
    File_del_Zero(dir / "z.bin");
    EXPECT_EQ(File_Exist(dir / "z.bin"), 0);
    Put(dir / "z.bin", "secret");
    // File_Zero keeps the file and its length of 6 but overwrites every byte with zero.
    EXPECT_EQ(File_Zero(dir / "z.bin"), 0);
    EXPECT_EQ(Read(dir / "z.bin"), std::string(6, '\0'));
}

TEST_F(Files, MailerFormReportsAFailedDeletion) {
    if (::geteuid() == 0) GTEST_SKIP() << "root deletes from a read-only folder, so nothing fails to report";
    // A read-only folder of its own: the error log beside it must stay writable.
    const std::string ro = dir / "ro";
    Put(ro + "/b.pdf", "x");
    Lib_Variant_Set(LibVariant::Mailer);
    // 0500 removes write permission from the folder, so the file inside cannot be unlinked. The
    // log lives outside ro, so it can still be written.
    ASSERT_EQ(::chmod(ro.c_str(), 0500), 0);
    File_del(ro + "/b.pdf");
    ::chmod(ro.c_str(), 0700);
    EXPECT_NE(ErrLog().find("File_del : " + ro + "/b.pdf"), std::string::npos);
    EXPECT_EQ(File_Exist(ro + "/b.pdf"), 1);
}

// Each row sets both texts and both times before copying. A row expects the target to hold the
// source text if copying took place, and the old target text otherwise.
TEST_F(Files, CopyModesFollowRealTimeStamps) {
    const std::string src = dir / "src.txt", dst = dir / "out/dst.txt";
    ASSERT_EQ(Dir_Make(dir / "out"), 1);
    struct Case {
        const char* mode;
        std::string src_text, dst_text;
        std::time_t src_time, dst_time;
        bool copied;
    } cases[] = {
        {"", "new", "old", 1000, 2000, true},
        {"D", "new", "old", 2000, 1000, true},
        {"d", "new", "old", 1000, 2000, false},   // target newer: nothing
        {"E", "new", "old", 1000, 1000, false},   // same time and size
        {"E", "new", "older", 1000, 1000, true},  // sizes differ
        {"E", "new", "old", 1000, 1001, true},    // times differ
        {"N", "new", "", 1000, 2000, true},       // empty target
        {"N", "new", "old", 1000, 2000, false},
        {"U", "new", "old", 2000, 1000, true},    // source newer: no question
    };
    for (const auto& c : cases) {
        Put(src, c.src_text);
        Put(dst, c.dst_text);
        Age(src, c.src_time);
        Age(dst, c.dst_time);
        // Every mode returns 0, whether or not it copied.
        EXPECT_EQ(File_cpy(src, dst, c.mode), 0) << c.mode;
        EXPECT_EQ(Read(dst), c.copied ? c.src_text : c.dst_text) << "mode " << c.mode;
        if (c.copied) {
            struct stat st {};
            ::stat(dst.c_str(), &st);
            // st_mtime is compared in whole seconds, the same unit Age set.
            EXPECT_EQ(st.st_mtime, c.src_time) << "the copy keeps the source's time";
        }
    }
    // None of the table rows asks a question.
    EXPECT_TRUE(ui.asked.empty());

    // "U" with a newer target offers copying it back onto the source.
    Put(src, "src");
    // In mode U a target newer than its source triggers a question; the answer Yes copies the
    // target back onto the source.
    Put(dst, "newer target");
    Age(src, 1000);
    Age(dst, 2000);
    ui.answers = {Answer::Yes};
    EXPECT_EQ(File_cpy(src, dst, "U"), 0);
    ASSERT_EQ(ui.asked.size(), 1u);
    EXPECT_EQ(ui.asked[0].title, "[逆更新]の確認");
    EXPECT_EQ(ui.asked[0].text, "ｺﾋﾟｰ先:" + dst + " をｺﾋﾟｰ元:" + src + " へ ｺﾋﾟｰ します");
    EXPECT_EQ(Read(src), "newer target");

    // Same time, different sizes: the larger is offered over the smaller; No leaves both.
    Put(src, "longer text");
    // Same time but sizes that differ, in mode u. The question names the source with its size:
    // "longer text" is 11 bytes, hence "-11".
    Put(dst, "short");
    Age(src, 1000);
    Age(dst, 1000);
    ui.answers = {Answer::No};
    EXPECT_EQ(File_cpy(src, dst, "u"), 0);
    ASSERT_EQ(ui.asked.size(), 2u);
    EXPECT_EQ(ui.asked[1].title, "[注意更新]の確認");
    EXPECT_EQ(ui.asked[1].text, "ファイルサイズが違います｡大きいファイルに更新します\r\n" + src + "-11 を " + dst +
                                    " へ ｺﾋﾟｰ します");
    EXPECT_EQ(Read(dst), "short");

    // An unknown mode returns 5, asks a question quoting the mode, and copies nothing.
    EXPECT_EQ(File_cpy(src, dst, "X"), 5);
    ASSERT_EQ(ui.asked.size(), 3u);
    EXPECT_EQ(ui.asked[2].text, "コピーのモードがおかしいです : X");
    EXPECT_EQ(Read(dst), "short");
}

TEST_F(Files, CopyPatternsAndErrors) {
    for (const char* n : {"ABC1.TXT", "ABC2.TXT", "OTHER.TXT"}) Put(dir / n, n);
    ASSERT_EQ(Dir_Make(dir / "t"), 1);
    std::string box;
    // The part matched by * in the source ("1" or "2") replaces the * in the target name, so
    // ABC1.TXT becomes XY1.TXT. Each copy adds a "src ---> dst" line with CRLF to box.
    EXPECT_EQ(File_cpy(dir / "ABC*.TXT", dir / "t/XY*.TXT", "", &box), 0);
    EXPECT_EQ(Read(dir / "t/XY1.TXT"), "ABC1.TXT");
    EXPECT_EQ(Read(dir / "t/XY2.TXT"), "ABC2.TXT");
    EXPECT_EQ(File_Exist(dir / "t/XYOTHER.TXT"), 0);
    EXPECT_EQ(box, dir / "ABC1.TXT" + " ---> " + dir / "t/XY1.TXT" + "\r\n" + dir / "ABC2.TXT" + " ---> " +
                       dir / "t/XY2.TXT" + "\r\n");
    EXPECT_EQ(File_cpy(dir / "OTHER.TXT", dir / "t/", ""), 0);
    EXPECT_EQ(Read(dir / "t/OTHER.TXT"), "OTHER.TXT") << "a folder target keeps the name";
    // *.BAK keeps the source base name and changes only the extension.
    EXPECT_EQ(File_cpy(dir / "OTHER.TXT", dir / "t/*.BAK", ""), 0);
    EXPECT_EQ(Read(dir / "t/OTHER.BAK"), "OTHER.TXT");
    EXPECT_EQ(File_cpy(dir / "none*.TXT", dir / "t/", ""), 0) << "nothing matches: nothing to do";

    // A missing target folder: error 76 in a timed notice, the number returned.
    EXPECT_EQ(File_cpy2(dir / "OTHER.TXT", dir / "nofolder/x.txt"), 76);
    ASSERT_EQ(ui.notices.size(), 1u);
    EXPECT_EQ(ui.notices[0].rfind("確認|Err_no:76 Path not found\r\n", 0), 0u) << ui.notices[0];
    EXPECT_EQ(Last_Error().where, "File_cpy2");
    // The two-argument File_cpy returns 1 when it has copied.
    EXPECT_EQ(File_cpy(dir / "OTHER.TXT", dir / "nofolder/x.txt"), 1) << "the plain form makes the folder";
}

TEST_F(Files, MoveOntoItselfAcrossFileSystemsAndWithCopies) {
    Put(dir / "m.txt", "move me");
    // Moving a file onto itself returns -1 and leaves it in place; a missing source returns 0.
    EXPECT_EQ(File_Move(dir / "m.txt", dir / "m.txt"), -1);
    EXPECT_EQ(Read(dir / "m.txt"), "move me");
    EXPECT_EQ(File_Move(dir / "missing", dir / "x"), 0);
    Put(dir / "target.txt", "old target");
    // An existing target is replaced and the source removed.
    EXPECT_EQ(File_Move(dir / "m.txt", dir / "target.txt"), 1);
    EXPECT_EQ(Read(dir / "target.txt"), "move me");
    EXPECT_EQ(File_Exist(dir / "m.txt"), 0);

    // /dev/shm is another file system than the temporary folder on most machines.
    struct statfs a {}, b {};
    // rename() cannot cross file systems, so this move must copy the file and then delete the
    // source. The check runs only when the two f_type values differ.
    if (::statfs("/dev/shm", &a) == 0 && ::statfs(dir.str().c_str(), &b) == 0 && a.f_type != b.f_type) {
        std::string other = "/dev/shm/trv_move_test_" + std::to_string(::getpid());
        EXPECT_EQ(File_Move(dir / "target.txt", other), 1);
        EXPECT_EQ(File_Exist(dir / "target.txt"), 0);
        EXPECT_EQ(Read(other), "move me");
        ::unlink(other.c_str());
    }

    Put(dir / "mc.txt", "copied then deleted");
    // File_MoveCopy copies and then deletes the source, returning 1.
    EXPECT_EQ(File_MoveCopy(dir / "mc.txt", dir / "mc2.txt"), 1);
    EXPECT_EQ(File_Exist(dir / "mc.txt"), 0);
    EXPECT_EQ(Read(dir / "mc2.txt"), "copied then deleted");
}

TEST_F(Files, SearchPathOrder) {
    // The test builds this root folder and expects the search to look inside it.
    const std::string root = dir.str() + "root/";
    const std::string cwd_dir = dir / "cwd", pathdir = dir / "onpath";
    ASSERT_EQ(Dir_Make(cwd_dir), 1);
    ASSERT_EQ(Dir_Make(pathdir), 1);
    char old_cwd[4096];
    ASSERT_NE(::getcwd(old_cwd, sizeof old_cwd), nullptr);
    const std::string old_path = std::getenv("PATH") ? std::getenv("PATH") : "";
    ::setenv("PATH", (pathdir + ":/usr/bin:/bin").c_str(), 1);
    ASSERT_EQ(::chdir(cwd_dir.c_str()), 0);

    Put(pathdir + "/K3047", "on PATH");
    // Each later Put adds a place the search prefers over the ones before it. In order of
    // precedence these are the current folder, the program's own folder under root (where .EXE is
    // kept), root BIN, and then PATH. Outside its own folder the program is found without .EXE.
    EXPECT_EQ(Search_path("K3047.EXE"), pathdir + "/K3047") << "found without its .EXE";
    Put(root + "BIN/K3047", "in BIN");
    EXPECT_EQ(Search_path("K3047.EXE"), root + "BIN/K3047");
    Put(root + "K3047/K3047.EXE", "own folder");
    EXPECT_EQ(Search_path("K3047.EXE"), root + "K3047/K3047.EXE");
    Put(cwd_dir + "/K3047", "current folder");
    // Spaces around the name are trimmed.
    EXPECT_EQ(Search_path(" K3047.EXE "), cwd_dir + "/K3047");
    EXPECT_EQ(Search_path("sh"), "/usr/bin/sh");
    // An absolute path is returned as given, even when it does not exist.
    EXPECT_EQ(Search_path("/abs/any"), "/abs/any");
    EXPECT_EQ(Search_path("no-such-program"), "");
    EXPECT_EQ(Search_path(""), "");

    ASSERT_EQ(::chdir(old_cwd), 0);
    ::setenv("PATH", old_path.c_str(), 1);
}

TEST_F(Files, TrashAndSpecialFolders) {
    ::setenv("XDG_DATA_HOME", (dir.str() + "xdg").c_str(), 1);
    Put(dir / "old.txt", "to the trash");
    EXPECT_EQ(File_Trash(dir / "old.txt"), 1);
    EXPECT_EQ(File_Exist(dir / "old.txt"), 0);
    EXPECT_EQ(Read(dir / "xdg/Trash/files/old.txt"), "to the trash");
    // Trashing a file that is already gone returns 0.
    EXPECT_EQ(File_Trash(dir / "old.txt"), 0) << "nothing to move";
    ::unsetenv("XDG_DATA_HOME");
    // Special_Folder returns "" for 3 and a non-empty path for 0.
    EXPECT_EQ(Special_Folder(3), "");
    EXPECT_FALSE(Special_Folder(0).empty());
}

TEST_F(Files, ExistSizeCopyMoveDelete) {
    EXPECT_EQ(File_Exist(dir / "a.txt"), 0);
    // A missing file has size 0.
    EXPECT_EQ(File_Size(dir / "a.txt"), 0);
    Put(dir / "a.txt", "hello");
    EXPECT_EQ(File_Exist(dir / "a.txt"), 1);
    EXPECT_EQ(File_Exist(dir.str()), 0) << "a folder is not a file";
    EXPECT_EQ(File_Size(dir / "a.txt"), 5);

    Put(dir / "b.txt", "old");
    EXPECT_EQ(File_cpy(dir / "a.txt", dir / "b.txt"), 1);
    EXPECT_EQ(Read(dir / "b.txt"), "hello");

    // File_Move does not create a missing target folder.
    EXPECT_EQ(File_Move(dir / "b.txt", dir / "sub/c.txt"), 0) << "target folder missing";
    // Dir_Make creates both nested folders in one call.
    ASSERT_EQ(Dir_Make(dir / "sub/deeper"), 1);
    EXPECT_EQ(File_Move(dir / "b.txt", dir / "sub/c.txt"), 1);
    EXPECT_EQ(File_Exist(dir / "b.txt"), 0);
    EXPECT_EQ(File_Move(dir / "sub/c.txt", dir / "sub/c.txt"), -1) << "onto itself keeps the file";
    // Paths are resolved before comparing, so a path through ".." still counts as the same file.
    EXPECT_EQ(File_Move(dir / "sub/c.txt", dir / "sub/deeper/../c.txt"), -1) << "the same file by another path";
    EXPECT_EQ(Read(dir / "sub/c.txt"), "hello");

    EXPECT_EQ(File_cpy(dir / "missing", dir / "x"), 0);
    EXPECT_EQ(File_Exist(dir / "x"), 0);
}

TEST_F(Files, DeletesByPattern) {
    for (const char* n : {"1.pdf", "2.pdf", "12.pdf", "keep.tif", "3.PDF"}) Put(dir / n, "x");
    // "?" matches exactly one character, so 12.pdf stays.
    File_del(dir / "?.pdf");
    EXPECT_EQ(File_Exist(dir / "1.pdf"), 0);
    EXPECT_EQ(File_Exist(dir / "2.pdf"), 0);
    EXPECT_EQ(File_Exist(dir / "12.pdf"), 1);
    File_del(dir / "*.pdf");
    EXPECT_EQ(File_Exist(dir / "12.pdf"), 0);
    EXPECT_EQ(File_Exist(dir / "keep.tif"), 1);
    // Matching is case-sensitive: *.pdf leaves 3.PDF alone.
    EXPECT_EQ(File_Exist(dir / "3.PDF"), 1);
    File_del(dir / "nothing-here");  // errors are ignored
}

TEST_F(Files, WriteAllReplacesTheWholeFileAndLeavesNoTemporary) {
    const std::string folder = dir / "w";
    Put(folder + "/f.txt", "first, longer");
    // The second, shorter text leaves no tail of the first behind.
    Put(folder + "/f.txt", "second");
    EXPECT_EQ(Read(folder + "/f.txt"), "second");
    int entries = 0;
    // The file must be the only entry in the folder.
    for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(folder)) ++entries;
    EXPECT_EQ(entries, 1);
}

TEST_F(Files, WriteAllThatFailsKeepsTheOldFile) {
    if (::geteuid() == 0) GTEST_SKIP() << "root writes into a read-only folder, so the write cannot fail here";
    const std::string folder = dir / "w";
    Put(folder + "/f.txt", "second");
    ::chmod(folder.c_str(), 0500);
    EXPECT_NE(File_Write_All(folder + "/f.txt", "third"), 0);
    ::chmod(folder.c_str(), 0700);
    EXPECT_EQ(Read(folder + "/f.txt"), "second");
    int entries = 0;
    for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(folder)) ++entries;
    EXPECT_EQ(entries, 1);
}

// This form keeps the trailing slash on folder and the dot on ext, unlike the form with a case
// mode. A leading dot belongs to the base, and a path ending in a slash has an empty base.
TEST_F(Files, SplitsPaths) {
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
    for (const auto& c : cases) {
        PathParts p = Path_Split(c.path);
        EXPECT_EQ(p.drive, "") << c.path;
        EXPECT_EQ(p.folder, c.folder) << c.path;
        EXPECT_EQ(p.base, c.base) << c.path;
        EXPECT_EQ(p.ext, c.ext) << c.path;
        // Path_Folder drops the trailing slash, and a bare name has the parent "".
        EXPECT_EQ(Path_Folder(c.path), c.parent) << c.path;
        EXPECT_EQ(Path_FileName(c.path), c.name) << c.path;
    }
}
