/*
 * Checks the Ui used when no window can open. Headless, each button set gets a fixed answer: OK,
 * No, Cancel and Abort, except that a Yes default is kept, while a Retry default still gives
 * Abort. Each message is also written to the program's error log. VB_Err with no Ui returns 3, the
 * Abort answer. A ScriptedUi returns its queued answers in order and then falls back to that
 * headless answer.
 */
#include "shared/files/fileops.h"
#include "shared/platform/paths.h"
#include "shared/runtime/error_report.h"
#include "shared/runtime/log.h"
#include "test_util.h"
#include "tests/shared/scripted_ui.h"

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
    EXPECT_EQ(VB_Err(0, "nothing", "X"), 0);
    // Error 0 creates no error log file at all.
    EXPECT_EQ(File_Exist(d / "K3621.ERR"), 0);
    EXPECT_EQ(VB_Err(53, "File not found", "FileLoad_Buf /x"), 3);
    EXPECT_EQ(VB_Err(75, "Path/File access error", "W", 0), 1);
    // The NUL in "L\0ock" is dropped, so the log names "Lock".
    EXPECT_EQ(VB_Err(70, "Permission denied", std::string("L\0ock", 5)), 0);
    std::string log;
    ASSERT_TRUE(File_Read_Bytes(d / "K3621.ERR", log));
    EXPECT_NE(log.find(" - K3621.EXE , FileLoad_Buf /x , ERR_No = 53 , File not found\r\n"), std::string::npos);
    EXPECT_NE(log.find(" , ERR_No = 75 , Path/File access error \x93\xc7"), std::string::npos)
        << "the read-only suffix is written in CP932";
    EXPECT_NE(log.find("K3621.EXE , Lock , ERR_No = 70"), std::string::npos);
    // The last error is the number of the latest call, even one that showed nothing.
    EXPECT_EQ(Last_Error().number, 70);
    Log_Folder_Set("");
}

TEST(Headless, ScriptedAnswersComeInOrder) {
    ScriptedUi s;
    s.answers = {Answer::Retry, Answer::Ignore};
    Ui_Set(&s);
    EXPECT_EQ(VB_Err(53, "d", "w"), 4);
    EXPECT_EQ(VB_Err(53, "d", "w"), 5);
    // The two scripted answers are used up, so the third call gets Abort, which is 3; asked still
    // records all three calls.
    EXPECT_EQ(VB_Err(53, "d", "w"), 3) << "then the headless answer";
    ASSERT_EQ(s.asked.size(), 3u);
    EXPECT_EQ(s.asked[0].title, kVbErrTitle);
    Ui_Set(nullptr);
}
