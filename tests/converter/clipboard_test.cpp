// The clipboard tag "K3335|<name>" names the output of the next print job.
// Needs a display: runs K3621 under a private X server (xvfb-run).
#include "conv_fixtures.h"
#include "shared/platform/process.h"

#include <gtest/gtest.h>

namespace {

TEST(Clipboard, TagNamesTheOutputOfTheNextJob) {
    if (trv::Which("xvfb-run").empty() || trv::Which("xclip").empty() || trv::Which("xdotool").empty())
        GTEST_SKIP() << "needs xvfb-run, xclip and xdotool";
    conv_test::Root r;
    // A registered user: with a display an unregistered one is asked first.
    ASSERT_EQ(trv::Dir_Make(r.user()), 1);
    ASSERT_EQ(trv::File_Write_All(r.user() + "trv_uid.dat", "User\r\nuser\r\n001\r\n"), 0);
    std::string job = r.path("job.ps");
    ASSERT_EQ(trv::File_Write_All(job, conv_test::PsJob("(From Title)", 1)), 0);
    // xclip keeps owning the clipboard in the background while K3621 reads it;
    // only the file name of the tag counts, never a folder in it. With a
    // display the result opens the main window, which the script then ends.
    const std::string script =
        "printf 'K3335|../elsewhere/clipped.doc' | xclip -selection clipboard && "
        "{ QT_QPA_PLATFORM=xcb \"$1\" < \"$2\" & p=$!; i=0; "
        "while [ $i -lt 600 ] && ! xdotool search --onlyvisible --name 'K3621 TIF PDF' >/dev/null 2>&1; do "
        "sleep 0.1; i=$((i + 1)); done; kill $p; }";
    trv::ProcessOptions opt;
    opt.stdin_path = "/dev/null";
    opt.stdout_path = r.path("out.txt");
    opt.stderr_path = r.path("err.txt");
    opt.timeout_ms = 120000;
    trv::ProcessResult res = trv::Process_Run(
        {"xvfb-run", "-a", "sh", "-c", script, "sh", trv_test::BinDir() + "K3621", job}, opt);
    ASSERT_TRUE(res.started);
    EXPECT_EQ(conv_test::Magic(r.work() + "clipped.PDF"), "PDF");
    EXPECT_FALSE(trv::File_Exist(r.work() + "From_Title.PDF"));
    EXPECT_FALSE(trv::Dir_Exist(r.user() + "elsewhere"));
}

} // namespace
