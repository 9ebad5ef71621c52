#include "shared/platform/fd_io.h"
#include "shared/platform/process.h"
#include "test_util.h"

#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace trv;

TEST(Process, SplitsCommandLinesWithoutAShell) {
    EXPECT_EQ(Cmd_Split(R"(gs -q "a b.ps"  x)"), (std::vector<std::string>{"gs", "-q", "a b.ps", "x"}));
    EXPECT_EQ(Cmd_Split(R"("")"), (std::vector<std::string>{""}));
    EXPECT_EQ(Cmd_Split("  "), (std::vector<std::string>{}));
}

TEST(Process, ArgumentsAreNeverInterpreted) {
    trv_test::TempDir d;
    ProcessOptions o;
    o.stdout_path = d / "out";
    o.workdir = d.str();
    ProcessResult r = Process_Run({"echo", "$(touch pwned)", ";", "rm", "-rf", "x"}, o);
    ASSERT_TRUE(r.started);
    EXPECT_EQ(r.exit_code, 0);
    std::string out;
    ASSERT_EQ(Path_Read_All(d / "out", out), 0);
    EXPECT_EQ(out, "$(touch pwned) ; rm -rf x\n");
    EXPECT_FALSE(std::filesystem::exists(d / "pwned"));
}

TEST(Process, ReportsExitCodesAndStartFailures) {
    EXPECT_EQ(Process_Run({"sh", "-c", "exit 7"}).exit_code, 7);
    ProcessResult r = Process_Run({"/no/such/program"});
    EXPECT_FALSE(r.started);
    EXPECT_NE(r.error, 0);
}

// A child gets standard input, output and error, no other descriptor of
// this process, and the environment entries it is given over the inherited ones.
TEST(Process, TheChildGetsNoOtherDescriptorAndItsOwnEnvironment) {
    trv_test::TempDir d;
    const int leaked = ::open("/dev/null", O_RDONLY);  // without O_CLOEXEC
    ASSERT_GE(leaked, 3);
    ::setenv("TRV_PROCESS_TEST", "inherited", 1);
    ::setenv("TRV_PROCESS_TEST_KEPT", "kept", 1);
    ProcessOptions o;
    o.stdout_path = d / "out";
    o.env = {"TMPDIR=" + d.str(), "TRV_PROCESS_TEST=given"};
    const std::string fd = std::to_string(leaked);
    ProcessResult r = Process_Run({"sh", "-c", "[ -e /proc/self/fd/" + fd + " ] && echo open || echo closed; "
                                                "echo \"$TMPDIR\" \"$TRV_PROCESS_TEST\" \"$TRV_PROCESS_TEST_KEPT\""},
                                  o);
    ::close(leaked);
    ::unsetenv("TRV_PROCESS_TEST");
    ::unsetenv("TRV_PROCESS_TEST_KEPT");
    ASSERT_TRUE(r.started);
    std::string out;
    ASSERT_EQ(Path_Read_All(d / "out", out), 0);
    EXPECT_EQ(out, "closed\n" + d.str() + " given kept\n");
}

TEST(Process, ScriptWithoutExecuteBitRunsThroughTheShell) {
    trv_test::TempDir d;
    ASSERT_EQ(File_Replace_Atomic(d / "s.sh", "echo ran \"$1\" > \"$2\"\n"), 0);
    ::chmod((d / "s.sh").c_str(), 0644);
    ProcessResult r = Process_Run({d / "s.sh", "one arg", d / "o"});
    ASSERT_TRUE(r.started);
    std::string out;
    ASSERT_EQ(Path_Read_All(d / "o", out), 0);
    EXPECT_EQ(out, "ran one arg\n");
}

TEST(Process, NamesAskedForWithExeAreFoundWithoutIt) {
    EXPECT_EQ(Which("sh.EXE"), Which("sh"));
    EXPECT_EQ(Which("sh.exe"), Which("sh"));
    EXPECT_NE(Which("sh"), "");
    EXPECT_EQ(Which("no-such-program.EXE"), "");
}

TEST(Process, TimeoutEndsTheChild) {
    ProcessOptions o;
    o.timeout_ms = 200;
    ProcessResult r = Process_Run({"sleep", "5"}, o);
    EXPECT_TRUE(r.started);
    EXPECT_EQ(r.exit_code, -1);
}

namespace {
std::string g_release_file;
int g_pumped = 0;
// Lets the waiting child end: it waits for this file.
void release_child() {
    if (g_pumped++ == 0) (void)File_Replace_Atomic(g_release_file, "go");
}
} // namespace

TEST(Process, TheWaitRunsTheInstalledPump) {
    trv_test::TempDir d;
    g_release_file = d / "go";
    g_pumped = 0;
    Process_Wait_Pump_Set(&release_child);
    ProcessOptions o;
    o.timeout_ms = 60000; // only a guard: the child ends once the pump has run
    ProcessResult r = Process_Run({"sh", "-c", "while [ ! -e \"$0\" ]; do sleep 0.01; done", g_release_file}, o);
    Process_Wait_Pump_Set(nullptr);
    EXPECT_EQ(r.exit_code, 0) << "the child saw the file the pump wrote";
    EXPECT_GE(g_pumped, 1);
}

namespace {
// The state letter of a process in /proc ('Z' for a finished child nobody
// collected), or 0 when no such process is left.
char proc_state(int pid) {
    std::string stat;
    if (Path_Read_All("/proc/" + std::to_string(pid) + "/stat", stat) != 0) return 0;
    const std::size_t close = stat.rfind(')');
    return close == std::string::npos || close + 2 >= stat.size() ? 0 : stat[close + 2];
}

bool gone_within_seconds(int pid, int seconds) {
    for (int i = 0; i < seconds * 100; ++i) {
        if (proc_state(pid) == 0) return true;
        ::usleep(10000);
    }
    return false;
}
} // namespace

// A program started without waiting, that nobody asks about, leaves no
// finished child behind in a program that lives on (the session part).
TEST(Process, ChildrenNobodyWatchesAreCollected) {
    ProcessOptions o;
    o.wait = false;
    o.reap = true;
    const ProcessResult reaped = Process_Run({"true"}, o);
    ASSERT_TRUE(reaped.started);
    EXPECT_TRUE(gone_within_seconds(reaped.pid, 5)) << "state " << proc_state(reaped.pid);

    o.reap = false;
    const ProcessResult watched = Process_Run({"sleep", "0.2"}, o);
    ASSERT_TRUE(watched.started);
    int code = 0;
    EXPECT_TRUE(Process_Running(watched.pid, code));
    Process_Release(watched.pid); // given up while it runs
    EXPECT_TRUE(gone_within_seconds(watched.pid, 5)) << "state " << proc_state(watched.pid);
}
