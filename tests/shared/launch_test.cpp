// Starting programs the library's way, with real programs and scripts.
#include "shared/launch.h"

#include "shared/identity.h"
#include "shared/wait.h"

#include "shared/platform/fd_io.h"
#include "shared/platform/paths.h"
#include "tests/shared/shared_env.h"

#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class Launch : public shared_test::Env {
  protected:
    void SetUp() override {
        Env::SetUp();
        char buf[4096];
        old_cwd_ = ::getcwd(buf, sizeof buf) ? buf : "/";
        old_path_ = std::getenv("PATH") ? std::getenv("PATH") : "";
        ASSERT_TRUE(trv::Dir_Make(dir / "cwd"));
        ASSERT_TRUE(trv::Dir_Make(dir / "bin"));
        ASSERT_EQ(::chdir((dir / "cwd").c_str()), 0);
        ::setenv("PATH", (dir.str() + "bin:" + old_path_).c_str(), 1);
    }
    void TearDown() override {
        (void)::chdir(old_cwd_.c_str());
        ::setenv("PATH", old_path_.c_str(), 1);
        trv::Browser_Command_Set("");
        trv::Program_Name_Set("K3621");
        Env::TearDown();
    }
    // A script that appends "<tag>|<its arguments, one per line>" to the record.
    std::string Probe(const std::string& path, const std::string& tag, mode_t mode = 0755) {
        Put(path, "#!/bin/sh\n{ echo '" + tag + "'; for a in \"$@\"; do echo \"[$a]\"; done; } >> " +
                      Record() + "\n");
        ::chmod(path.c_str(), mode);
        return path;
    }
    std::string Record() const { return dir / "record"; }
    std::string Recorded() const {
        std::string s;
        (void)trv::File_Read_Bytes(Record(), s);
        return s;
    }
    std::string old_cwd_, old_path_;
};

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
         "current folder\n[1]\n[2]\n[3]\n[4]\n[5]\n[6]\n[7]\n[8]\n[9]\n[10 11 12]\n"},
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

TEST_F(Launch, SessionEndsThroughTheSessionManager) {
    ::setenv("XDG_SESSION_ID", "c7", 1);
    EXPECT_EQ(trv::Exit_Argv(0), (std::vector<std::string>{"loginctl", "terminate-session", "c7"}));
    EXPECT_EQ(trv::Exit_Argv(1), (std::vector<std::string>{"systemctl", "poweroff"}));
    EXPECT_EQ(trv::Exit_Argv(8 | 4), (std::vector<std::string>{"systemctl", "poweroff"}));
    EXPECT_EQ(trv::Exit_Argv(2 | 4), (std::vector<std::string>{"systemctl", "reboot"}));
    ::unsetenv("XDG_SESSION_ID");
}

// The shutdown scripts of the manage folder and then of the user folder.
TEST_F(Launch, WinDownRunsBothShutdownScripts) {
    trv::Root_Init();
    ASSERT_TRUE(trv::Dir_Make(trv::Trv_Folders().manage));
    ASSERT_TRUE(trv::Dir_Make(trv::Trv_Folders().user));
    Probe(trv::Trv_Folders().manage + "SHUTDOWN.BAT", "manage", 0644);
    Probe(trv::Trv_Folders().user + "SHUTDOWN.BAT", "user", 0644);
    trv::Win_down();
    EXPECT_EQ(Recorded(), "manage\n[K3047.EXE]\nuser\n[K3047.EXE]\n");
}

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

} // namespace

namespace {

// Associations come from the desktop's files: the shared MIME database's
// globs, mimeapps.list and the application's desktop entry.
TEST_F(Launch, AssociationsComeFromTheDesktopsFiles) {
    const std::string data = dir / "data/", config = dir / "config/";
    ::setenv("XDG_DATA_HOME", data.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    ASSERT_TRUE(trv::Dir_Make(data + "mime"));
    ASSERT_TRUE(trv::Dir_Make(data + "applications"));
    ASSERT_TRUE(trv::Dir_Make(config));
    // (xdg-mime takes the Exec line's first word up to a space as the program.)
    ASSERT_TRUE(trv::Dir_Make(dir / "apps"));
    const std::string app = Probe(dir / "apps/viewer", "viewer");
    Put(data + "mime/globs2", "50:application/x-k3test:*.k3t\n");
    Put(data + "applications/k3test.desktop",
        "[Desktop Entry]\nType=Application\nName=Viewer\nExec=" + app + " --view %f\n");
    Put(config + "mimeapps.list", "[Default Applications]\napplication/x-k3test=k3test.desktop\n");

    EXPECT_EQ(trv::Assoc_Command("report.K3T"), app);
    EXPECT_EQ(trv::Assoc_Command(".nosuchtype"), "");
    const std::string doc0 = dir / "cwd/plain.k3t";
    Put(doc0, "\x01\x02");
    EXPECT_EQ(trv::Find_Exe(doc0), app);
    // The document is one argument however it is named.
    const std::string doc = dir / "cwd/a b $(c).k3t";
    Put(doc, "x");
    std::string ext;
    trv::Shell_file(doc, 1, ext);
    EXPECT_EQ(ext, "k3t");
    EXPECT_EQ(Recorded(), "viewer\n[" + doc + "]\n");
    ::unsetenv("XDG_DATA_HOME");
    ::unsetenv("XDG_CONFIG_HOME");
}

// The desktop's tools: a terminal in the folder, the printer settings, the
// software centre after the question.
TEST_F(Launch, TerminalPrinterSettingsAndSoftwareCentre) {
    Put(dir / "bin/x-terminal-emulator", "#!/bin/sh\npwd >> " + Record() + "\n");
    ::chmod((dir / "bin/x-terminal-emulator").c_str(), 0755);
    Probe(dir / "bin/system-config-printer", "printer settings");
    Probe(dir / "bin/gnome-software", "software centre");
    ASSERT_TRUE(trv::Dir_Make(dir / "work dir"));
    trv::Dos_Prompt(1, dir / "work dir");
    trv::Printers_Folder();
    ui.answers = {trv::Answer::No, trv::Answer::Yes};
    trv::AppWiz_Open(0);
    trv::AppWiz_Open(0);
    for (int i = 0; i < 200 && Recorded().find("software centre") == std::string::npos; ++i)
        trv::Wait(10);
    EXPECT_EQ(Recorded(), dir / "work dir" + "\nprinter settings\nsoftware centre\n");
    ASSERT_EQ(ui.asked.size(), 2u);
    EXPECT_EQ(ui.asked[0].text, "「プログラムの変更と削除」を開きます");
}

TEST_F(Launch, OpeningWhatIsNotThereSaysSo) {
    EXPECT_EQ(trv::Shell_Open(dir / "cwd/missing.pdf"), 0); // nothing to open: no message
    EXPECT_EQ(trv::Explorer_Open(dir / "no/such/folder"), trv::kShellPathNotFound);
    ASSERT_EQ(ui.asked.size(), 1u);
    EXPECT_EQ(ui.asked[0].text, dir / "no/such/folder" + " : パスが見つかりません");
}

} // namespace

namespace {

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
