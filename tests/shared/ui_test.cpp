/*
 * Checks the message and error-report paths with no display, the order of scripted answers, where
 * the root folder comes from, how the cipher key setting is chosen, and how a missing library or
 * export is reported. Each test sets its own log folder and program name and clears the shared
 * settings it changed.
 */
#include "shared/fileops.h"
#include "shared/install_settings.h"
#include "shared/libload.h"
#include "shared/log.h"
#include "shared/platform/paths.h"
#include "shared/ui.h"
#include "test_util.h"

#include <cstdlib>
#include <gtest/gtest.h>

using namespace trv;

TEST(Headless, AnswersWithoutAWindow) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    EXPECT_FALSE(Has_Display());
    trv_test::TempDir d;
    Log_Folder_Set(d.str());
    Program_Name_Set("K3621");
    struct Case {
        Buttons b;
        Answer def, expected;
    } cases[] = {
        {Buttons::Ok, Answer::None, Answer::Ok},
        {Buttons::YesNo, Answer::None, Answer::No},
        {Buttons::YesNo, Answer::Yes, Answer::Yes},
        {Buttons::AbortRetryIgnore, Answer::Retry, Answer::Abort},
        {Buttons::OkCancel, Answer::None, Answer::Cancel},
    };
    // With no window the default is taken for Yes/No but Abort/Retry/Ignore answers Abort; without
    // a default, Yes/No answers No and Ok/Cancel answers Cancel.
    for (const auto& c : cases)
        EXPECT_EQ(Ui().Message("text", "確認", c.b, Icon::None, c.def), c.expected);
    std::string log;
    ASSERT_TRUE(File_Read_Bytes(d / "K3621.ERR", log));
    EXPECT_NE(log.find("text"), std::string::npos) << "headless messages are kept in the error log";
    Log_Folder_Set("");
}

TEST(Headless, ReporterAbortsAndLogsTheLine) {
    trv_test::TempDir d;
    Log_Folder_Set(d.str());
    Program_Name_Set("K3621");
    // Error 0 returns 0 and writes nothing, so no log file exists yet.
    EXPECT_EQ(VB_Err(0, "nothing", "X"), 0);
    EXPECT_EQ(File_Exist(d / "K3621.ERR"), 0);
    // The returns follow the message-box numbers: 1 Ok, 3 Abort, 4 Retry, 5 Ignore.
    EXPECT_EQ(VB_Err(53, "File not found", "FileLoad_Buf /x"), 3);
    EXPECT_EQ(VB_Err(75, "Path/File access error", "W", 0), 1);
    // The NUL inside the place name is dropped, so the log shows "Lock".
    EXPECT_EQ(VB_Err(70, "Permission denied", std::string("L\0ock", 5)), 0);
    std::string log;
    ASSERT_TRUE(File_Read_Bytes(d / "K3621.ERR", log));
    EXPECT_NE(log.find(" - K3621.EXE , FileLoad_Buf /x , ERR_No = 53 , File not found\r\n"), std::string::npos);
    EXPECT_NE(log.find(" , ERR_No = 75 , Path/File access error \x93\xc7"), std::string::npos)
        << "the read-only suffix is written in CP932";
    EXPECT_NE(log.find("K3621.EXE , Lock , ERR_No = 70"), std::string::npos);
    EXPECT_EQ(Last_Error().number, 70);
    Log_Folder_Set("");
}

TEST(Headless, ScriptedAnswersComeInOrder) {
    ScriptedUi s;
    s.answers = {Answer::Retry, Answer::Ignore};
    Ui_Set(&s);
    // Each call takes the next scripted answer and falls back to the headless answer when the list
    // runs out.
    EXPECT_EQ(VB_Err(53, "d", "w"), 4);
    EXPECT_EQ(VB_Err(53, "d", "w"), 5);
    EXPECT_EQ(VB_Err(53, "d", "w"), 3) << "then the headless answer";
    ASSERT_EQ(s.asked.size(), 3u);
    EXPECT_EQ(s.asked[0].title, kVbErrTitle);
    Ui_Set(nullptr);
}

TEST(Platform, RootFollowsTrvRoot) {
    const char* old = std::getenv("TRV_ROOT");
    std::string keep = old ? old : "";
    ::setenv("TRV_ROOT", "/tmp/X", 1);
    // A trailing slash is added; with the variable unset the root is the TRV folder in the home
    // directory.
    EXPECT_EQ(Root_Dir(), "/tmp/X/");
    ::unsetenv("TRV_ROOT");
    EXPECT_EQ(Root_Dir(), Home_Dir() + "TRV/");
    if (old) ::setenv("TRV_ROOT", keep.c_str(), 1);
}

TEST(Platform, BuiltInSecretsAreInstallationSettings) {
    trv_test::TempDir d;
    ::setenv("TRV_ROOT", d.str().c_str(), 1);
    ::unsetenv("TRV_CIPHER_KEY");
    EXPECT_EQ(Cipher_Key(), "velbor8");
    EXPECT_EQ(Install_Setting(kSetMailUnmask, "mosqid"), "mosqid");
    // The ini file under the root overrides the built-in value, and the environment variable
    // overrides both.
    ASSERT_EQ(File_Write_All(d / "MANAGE/TRV_INSTALL.ini", "CIPHER_KEY=other12\r\n"), 0);
    EXPECT_EQ(Cipher_Key(), "other12");
    ::setenv("TRV_CIPHER_KEY", "fromenv", 1);
    EXPECT_EQ(Cipher_Key(), "fromenv");
    ::unsetenv("TRV_CIPHER_KEY");
    ::unsetenv("TRV_ROOT");
}

TEST(Platform, MissingLibraryIsReportedAtTheCall) {
    trv_test::TempDir d;
    Log_Folder_Set(d.str());
    Program_Name_Set("K3621");
    // A missing library gives error 53 naming the searched lib<name>.so; a missing export in a
    // found library gives 453.
    EXPECT_EQ(Lib_Symbol("no_such_lib", "f"), nullptr);
    EXPECT_EQ(Last_Error().number, 53);
    EXPECT_NE(Last_Error().description.find("libno_such_lib.so"), std::string::npos);
    EXPECT_NE(Lib_Path(kLibFax), "") << "found beside the programs";
    EXPECT_EQ(Lib_Symbol(kLibFax, "no_such_export"), nullptr);
    EXPECT_EQ(Last_Error().number, 453);
    Log_Folder_Set("");
}
