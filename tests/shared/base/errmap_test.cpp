/*
 * Checks that Err_FromErrno turns errno values into the program's run-time error numbers, with
 * several errno values sharing one number, and that, given a path, it tells a missing file from a
 * missing folder.
 */
#include "shared/base/errmap.h"
#include "test_util.h"

#include <cerrno>
#include <fstream>
#include <gtest/gtest.h>

using namespace trv;

TEST(ErrMap, MapsErrnoToRunTimeErrorNumbers) {
    struct Case {
        int e, number;
    } cases[] = {{0, 0},          {ENOSPC, 61}, {EBUSY, 70},   {ETXTBSY, 70}, {EWOULDBLOCK, 70},
                 {EACCES, 75},    {EPERM, 75},  {EROFS, 75},   {ENOTDIR, 76}, {ENOENT, 53},
                 {EINVAL, 5}};
    for (const auto& c : cases) EXPECT_EQ(Err_FromErrno(c.e), c.number) << c.e;
}

TEST(ErrMap, MissingFileAndMissingFolderDiffer) {
    trv_test::TempDir dir;
    EXPECT_EQ(Err_FromErrno(ENOENT, dir / "nofile.txt"), kErrFileNotFound);
    // The folder "nofolder" does not exist in the temporary folder, so here ENOENT maps to the
    // path error instead of the file error.
    EXPECT_EQ(Err_FromErrno(ENOENT, dir / "nofolder/file.txt"), kErrPathNotFound);
}
