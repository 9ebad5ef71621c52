// The error reporter and the log writers it writes through, byte for byte.
#include "shared/base/clock.h"
#include "shared/base/codepage.h"
#include "shared/runtime/error_report.h"
#include "shared/runtime/log.h"
#include "tests/shared/shared_env.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace trv;

namespace {
class Logs : public shared_test::Env {
protected:
    // Fixes the clock so every log line carries the same stamp, and sets the title that leads each
    // box's text; TearDown undoes both before the base fixture's own teardown.
    void SetUp() override {
        Env::SetUp();
        Clock_Fix(shared_test::Local_Moment(2024, 1, 31, 9, 8, 7));
        App_Title_Set("PDF変換");
    }
    void TearDown() override {
        Clock_Fix(0);
        App_Title_Set("");
        Env::TearDown();
    }
};
} // namespace

TEST_F(Logs, ReporterLinesAndBoxesByteForByte) {
    // Error number 0 returns 0 without asking or logging.
    EXPECT_EQ(VB_Err(0, "none", "X"), 0);
    EXPECT_TRUE(ErrLog().empty()) << "error 0 shows and logs nothing";
    EXPECT_TRUE(ui.asked.empty());

    // The scripted Retry answer comes back as 4.
    ui.answers = {Answer::Retry};
    EXPECT_EQ(VB_Err(53, "File not found", "FileLoad_Buf /w/a.txt"), 4);
    ASSERT_EQ(ui.asked.size(), 1u);
    EXPECT_EQ(ui.asked[0].title, "ＶＢｴﾗｰ ");
    EXPECT_EQ(ui.asked[0].buttons, Buttons::AbortRetryIgnore);
    // The box reads title / program / ERR_No / description, then a CRLF and the place given as the
    // third argument.
    EXPECT_EQ(ui.asked[0].text, "PDF変換 / K3621 / ERR_No = 53 / File not found\r\nFileLoad_Buf /w/a.txt");

    // A fourth argument of 0 skips the question and returns 1, but the line is still logged.
    EXPECT_EQ(VB_Err(53, "File not found", "FileLoad_Buf /w/a.txt", 0), 1) << "no question, still logged";
    EXPECT_EQ(VB_Err(75, "Path/File access error", "FileSave_BUF:/r.txt", 0), 1);
    // The place holds a NUL byte; the log shows "Logged", so the NUL is dropped.
    EXPECT_EQ(VB_Err(70, "Permission denied", std::string("Log\0ged", 7)), 0) << "70 is never asked";
    EXPECT_EQ(ui.asked.size(), 1u);
    ui.answers = {Answer::Ignore};
    // VB_Err_Log returns 5 for the Ignore answer and writes the message log, not the error log,
    // which is why only four lines follow.
    EXPECT_EQ(VB_Err_Log(5, "Invalid procedure call or argument", "Msg"), 5);

    // The log is written in ANSI bytes, so the expected UTF-8 text is converted first. The first
    // two lines come from the asked call and the silent call, and the last two lines end in the
    // suffixes shown.
    const std::string expected = Ansi_FromUtf8(
        "2024/01/31-09:08:07 - K3621.EXE , FileLoad_Buf /w/a.txt , ERR_No = 53 , File not found\r\n"
        "2024/01/31-09:08:07 - K3621.EXE , FileLoad_Buf /w/a.txt , ERR_No = 53 , File not found\r\n"
        "2024/01/31-09:08:07 - K3621.EXE , FileSave_BUF:/r.txt , ERR_No = 75 , Path/File access error "
        "読込み専用（書込み禁止）\r\n"
        "2024/01/31-09:08:07 - K3621.EXE , Logged , ERR_No = 70 , Permission denied FILE LOCK（書込み禁止）\r\n");
    EXPECT_EQ(ErrLog(), expected);
    EXPECT_EQ(Last_Error().number, 5);
    EXPECT_EQ(Last_Error().where, "Msg");
    // The message log line has no time stamp.
    EXPECT_EQ(Read(Log_Save_Path()), "K3621.EXE , Msg , ERR_No = 5 , Invalid procedure call or argument")
        << "VB_Err_Log replaces the message log";
}

TEST_F(Logs, MessageLogKeepsTheLastAndErrorLogAppends) {
    const std::string m = dir / "m.LOG";
    // Log_Save keeps only the last entry, so "first" is replaced by "42"; Log_Err appends each
    // entry with a stamp and a CRLF.
    Log_Save("first", m);
    Log_Save(42, m);
    EXPECT_EQ(Read(m), "42");
    const std::string e = dir / "other.ERR";
    Log_Err("event", e);
    Log_Err(7, e);
    EXPECT_EQ(Read(e), "2024/01/31-09:08:07 - event\r\n2024/01/31-09:08:07 - 7\r\n");
}

// The logs name the user's files and mails: nobody else may read them, and a
// log left readable by an earlier version is closed when next written.
TEST_F(Logs, LogsAreTheUsersAlone) {
    const mode_t old = ::umask(022);
    const std::string m = dir / "m.LOG", e = dir / "e.ERR", wide = dir / "wide.ERR";
    Log_Save("message", m);
    Log_Err("event", e);
    // This log exists at 0644 before any log call, so Log_Err must narrow a file that is already
    // there, not only set the mode of new ones.
    ASSERT_EQ(::close(::open(wide.c_str(), O_WRONLY | O_CREAT, 0644)), 0);
    ASSERT_EQ(::chmod(wide.c_str(), 0644), 0);
    Log_Err("event", wide);
    ::umask(old);
    for (const std::string& p : {m, e, wide}) {
        struct stat st {};
        ASSERT_EQ(::stat(p.c_str(), &st), 0) << p;
        EXPECT_EQ(st.st_mode & 0777, 0600u) << p;
    }
}
