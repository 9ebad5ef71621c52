// Starting programs by command line, with real programs and scripts.
#include "shared/runtime/ui.h"
#include "shared/runtime/wait.h"
#include "shared/session/run_program.h"

#include "tests/shared/session/launch_fixture.h"

#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using shared_test::Launch;

// The program is searched the library's way (the current folder before
// PATH), started with its words, waited for; addresses of any case go to
// the browser; a program the system cannot start directly runs through the shell.
TEST_F(Launch, ShellRunFindsStartsAndFallsBackToTheShell) {
    Probe(dir / "cwd/trvprobe", "current folder");
    Probe(dir / "bin/trvprobe", "PATH");
    Probe(dir / "bin/trvonpath", "PATH only");
    Probe(dir / "cwd/noexec.sh", "no execute bit", 0644);
    trv::Browser_Command_Set(Probe(dir / "browser", "browser"));

    struct Case {
        std::string text;
        int wait, result;
        std::string recorded;
    } cases[] = {
        {"trvprobe a  \"b c\"", 1, 1, "current folder\n[a]\n[b c]\n"},
        {"trvonpath.EXE x", 1, 1, "PATH only\n[x]\n"},
        {"noexec.sh one", 1, 1, "no execute bit\n[one]\n"},
        {"HTTP://example.invalid/a b", 1, 0, "browser\n[HTTP://example.invalid/a b]\n"},
        {"trvprobe 1 2 3 4 5 6 7 8 9 10 11 12", 1, 1,
         "current folder\n[1]\n[2]\n[3]\n[4]\n[5]\n[6]\n[7]\n[8]\n[9]\n[10]\n[11 12]\n"},
    };
    for (const Case& c : cases) {
        std::filesystem::remove(Record());
        EXPECT_EQ(trv::Shell_run(c.text, trv::kStyleNormalFocus, c.wait), c.result) << c.text;
        for (int i = 0; i < 200 && Recorded().empty(); ++i)
            trv::Wait(10); // the browser is not waited for
        EXPECT_EQ(Recorded(), c.recorded) << c.text;
    }
    // A command of the shell itself has no file: it runs through /bin/sh,
    // its words as parameters, so nothing in them is interpreted.
    EXPECT_EQ(trv::Shell_run("cd $(touch pwned)", 0, 1), 1);
    EXPECT_FALSE(std::filesystem::exists(dir / "cwd/pwned"));
    // Nothing to start: reported (headless: Abort), nothing waited for.
    EXPECT_EQ(trv::Shell_run("no-such-program-here x", 0, 1), 0);
    const std::string log = Read(trv::Log_Save_Path());
    EXPECT_NE(log.find("Shell_run : no-such-program-here x"), std::string::npos) << log;
}

TEST_F(Launch, TimedErrorProgramsShowAFailureForFiveSeconds) {
    trv::Program_Name_Set("K3052");
    EXPECT_EQ(trv::Shell_run("no-such-program-here", 0, 1), 0);
    ASSERT_EQ(ui.notices.size(), 1u);
    EXPECT_EQ(ui.notices[0].rfind("確認|K3052/Shell_run/no-such-program-here/ERR:53/", 0), 0u)
        << ui.notices[0];
}

TEST_F(Launch, ShellRunArgKeepsAnArgumentWithSpacesWhole) {
    Probe(dir / "bin/trvarg", "arg");
    EXPECT_EQ(trv::Shell_run_Arg(dir / "bin/trvarg", "a b c", 0, 1), 0);
    EXPECT_EQ(trv::Shell_run_Arg(dir / "bin/trvarg", "\"x y\" z", 0, 1), 0);
    EXPECT_EQ(Recorded(), "arg\n[a b c]\narg\n[x y]\n[z]\n");
}

// The poll limit: 5 polls of 200 ms give up on a program that runs on.
TEST_F(Launch, ShellRunWaitGivesUpAtItsLimit) {
    EXPECT_EQ(trv::Shell_run_Wait("sleep 3", 0, 5, 0), -1);
    EXPECT_EQ(trv::Shell_run_Wait("true", 0, 5, 0), 0);
    EXPECT_EQ(trv::Shell_run_Wait("true", 0, -1, 0), 0);
    EXPECT_EQ(trv::Shell_run_Wait("sleep 3", 0, 0, 0), 0); // no polls asked: not waited for
}

// "?.EXE" names the variant that matches the running program.
TEST_F(Launch, ShellRunWordPicksTheVariantOfTheRunningProgram) {
    Probe(dir / "bin/toolN", "N variant");
    Probe(dir / "bin/tool", "plain variant");
    trv::Program_Name_Set("K3621N");
    trv::Shell_run_Word("tool?.EXE a", 0, 1);
    trv::Program_Name_Set("K3614");
    trv::Shell_run_Word("tool?.EXE b", 0, 1);
    EXPECT_EQ(Recorded(), "N variant\n[a]\nplain variant\n[b]\n");
    trv::Shell_run_Word("no-such-tool?.EXE", 0, 1);
    ASSERT_FALSE(ui.asked.empty());
    EXPECT_EQ(ui.asked.back().text, "実行エラー：no-such-tool.EXE");
}

} // namespace
