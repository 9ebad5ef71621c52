// Printing documents the desktop's way.
#include "shared/session/print_document.h"

#include "tests/shared/session/launch_fixture.h"

#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using shared_test::Launch;

// A document type that nothing prints: its message, and no job.
TEST_F(Launch, ShellPrintOfATypeWithoutPrintActionSaysSo) {
    ::setenv("CUPS_SERVER", (dir / "no-server.sock").c_str(), 1);
    const std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
    ::setenv("HOME", dir.str().c_str(), 1);
    Put(dir / "cwd/data.k3zz", "\x01\x02 not a known type");
    EXPECT_EQ(trv::Shell_Print(dir / "cwd/data.k3zz", "", 0), trv::kShellNoAssociation);
    ASSERT_EQ(ui.notices.size(), 1u);
    EXPECT_EQ(ui.notices[0], "確認|" + (dir / "cwd/data.k3zz") + " : 関連づけが設定されていません");
    EXPECT_EQ(trv::Shell_Print(dir / "cwd/missing.txt", "", 0), trv::kShellFileNotFound);
    EXPECT_EQ(trv::Shell_Print(dir / "nofolder/missing.txt", "", 0), trv::kShellPathNotFound);
    ::unsetenv("CUPS_SERVER");
    ::setenv("HOME", home.c_str(), 1);
}

// The job file of an earlier print holds this one back only while it is
// young; this print's own job file is gone afterwards, printed or not.
TEST_F(Launch, ShellPrintPdfPassesAStaleJobFileAndRemovesItsOwn) {
    ::setenv("CUPS_SERVER", (dir / "no-server.sock").c_str(), 1);
    const std::string job = dir / "PRINT.WTR";
    Put(job, "old/END\r\n");
    const std::string cmd = "touch -d '-31 minutes' '" + job + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    Put(dir / "cwd/page.txt", "page");
    EXPECT_EQ(trv::Shell_Print_PDF(dir / "cwd/page.txt", "out.TIF", "", job, "G3", "200"),
              trv::kShellPrintRefused);
    EXPECT_FALSE(trv::File_Exist(job));
    ::unsetenv("CUPS_SERVER");
}

} // namespace
