/*
 * Tests the file-time functions with TZ set to JST-9 by the fixture. strSetFileTime and
 * strGetFileTime take "YYYY/MM/DD" and "hh:mm:ss" text in local time, keep odd seconds and leave
 * the last access time alone. File_DateTime_Set and the two Get forms use a DOS-style stamp that
 * rounds seconds down to even and holds years 1980 to 2107. File_DateTime_Get reports a failure to
 * the user through the UI, caught here with a ScriptedUi, while File_DateTime_Get_ does not.
 * file_now sets both times to the present.
 */
#include "m5102.h"
#include "tests/shared/scripted_ui.h"
#include "test_util.h"

#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace trv;

namespace {

// Japan has no daylight saving time, so local time is UTC + 9 all year.
class FileTimes : public ::testing::Test {
protected:
    // Saves TZ and whether it was set at all, so TearDown can restore it or unset it; tzset makes
    // the C library read the new value.
    void SetUp() override {
        const char* tz = std::getenv("TZ");
        old_tz_ = tz ? tz : "";
        had_tz_ = tz != nullptr;
        ::setenv("TZ", "JST-9", 1);
        ::tzset();
        path_ = dir_ / "f.txt";
        // A one-byte file whose times each test sets.
        std::ofstream(path_) << "x";
    }
    void TearDown() override {
        if (had_tz_) ::setenv("TZ", old_tz_.c_str(), 1);
        else ::unsetenv("TZ");
        ::tzset();
    }
    struct stat Stat() const {
        // stat errors are not checked; a failed call returns the zeroed struct.
        struct stat st {};
        ::stat(path_.c_str(), &st);
        return st;
    }
    trv_test::TempDir dir_;
    std::string path_;
    std::string old_tz_;
    bool had_tz_ = false;
};

// Room for "YYYY/MM/DD" and "hh:mm:ss" plus the NUL; "?" shows a field that was never written.
struct Text {
    char date[11] = "?";
    char time[9] = "?";
};

} // namespace

TEST_F(FileTimes, StrFormKeepsOddSecondsAndWorksInLocalTime) {
    struct Case {
        const char *date, *time, *want_date, *want_time;
        long long utc;
    };
    // The stored UTC is local time minus 9 hours: 2024/01/02 03:04:05 JST is 2024/01/01 18:04:05
    // UTC, 1704132245. Unpadded fields read back padded, and 2150 needs more than 32 bits of
    // seconds.
    const Case cases[] = {
        {"2024/01/02", "03:04:05", "2024/01/02", "03:04:05", 1704132245},
        {"2024/1/2", "3:4:5", "2024/01/02", "03:04:05", 1704132245},
        {"1975/12/31", "23:59:59", "1975/12/31", "23:59:59", 189269999},
        {"2150/06/30", "12:00:01", "2150/06/30", "12:00:01", 5695844401},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(strSetFileTime(path_.c_str(), c.date, c.time), 0) << c.date;
        EXPECT_EQ(Stat().st_mtim.tv_sec, c.utc) << c.date << ": stored as UTC";
        Text t;
        ASSERT_EQ(strGetFileTime(path_.c_str(), t.date, t.time), 0);
        EXPECT_STREQ(t.date, c.want_date);
        EXPECT_STREQ(t.time, c.want_time);
    }
}

TEST_F(FileTimes, StrSetLeavesLastAccessAndRejectsNonsense) {
    // File_DateTime_Set sets the access time too, so it gives a known access time to compare
    // against afterwards.
    ASSERT_EQ(File_DateTime_Set(path_.c_str(), "2001/02/03", "04:05:06"), 0);
    const auto atime = Stat().st_atim.tv_sec;
    ASSERT_EQ(strSetFileTime(path_.c_str(), "2010/10/10", "10:10:11"), 0);
    EXPECT_EQ(Stat().st_atim.tv_sec, atime);
    const auto mtime = Stat().st_mtim.tv_sec;
    // Month 13, 30 February, hour 24 and empty text each return 1.
    for (auto [d, t] : {std::pair{"2010/13/01", "00:00:00"}, std::pair{"2010/02/30", "00:00:00"},
                        std::pair{"2010/01/01", "24:00:00"}, std::pair{"", ""}})
        EXPECT_EQ(strSetFileTime(path_.c_str(), d, t), 1) << d << " " << t;
    EXPECT_EQ(Stat().st_mtim.tv_sec, mtime) << "a rejected time changes nothing";
    Text t;
    // A missing file gives 1 from both string forms.
    EXPECT_EQ(strGetFileTime((dir_ / "missing").c_str(), t.date, t.time), 1);
    EXPECT_EQ(strSetFileTime((dir_ / "missing").c_str(), "2010/01/01", "00:00:00"), 1);
}

TEST_F(FileTimes, DosFormRoundsSecondsDownAndHoldsItsYears) {
    struct Case {
        const char *date, *time;
        int result;
        const char *want_date, *want_time;
    };
    // Odd seconds drop by one (03:04:05 reads 03:04:04); 1980/01/01 and 2107/12/31 are the ends of
    // the range, and days beyond them return -1.
    const Case cases[] = {
        {"2024/01/02", "03:04:05", 0, "2024/01/02", "03:04:04"},
        {"2024/01/02", "03:04:06", 0, "2024/01/02", "03:04:06"},
        {"1980/01/01", "00:00:01", 0, "1980/01/01", "00:00:00"},
        {"2107/12/31", "23:59:59", 0, "2107/12/31", "23:59:58"},
        {"1979/12/31", "23:59:59", -1, nullptr, nullptr},
        {"2108/01/01", "00:00:00", -1, nullptr, nullptr},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(File_DateTime_Set(path_.c_str(), c.date, c.time), c.result) << c.date;
        if (!c.want_date) continue;
        EXPECT_EQ(Stat().st_atim.tv_sec, Stat().st_mtim.tv_sec) << "last access set too";
        Text a, b;
        ASSERT_EQ(File_DateTime_Get(path_.c_str(), a.date, a.time), 0);
        // Both Get forms must read the same stamp.
        ASSERT_EQ(File_DateTime_Get_(path_.c_str(), b.date, b.time), 0);
        EXPECT_STREQ(a.date, c.want_date);
        EXPECT_STREQ(a.time, c.want_time);
        EXPECT_STREQ(b.date, c.want_date);
        EXPECT_STREQ(b.time, c.want_time);
    }
    // A stamp the DOS form cannot hold reads as its nearest end.
    ASSERT_EQ(strSetFileTime(path_.c_str(), "1975/06/01", "12:00:00"), 0);
    Text t;
    ASSERT_EQ(File_DateTime_Get_(path_.c_str(), t.date, t.time), 0);
    EXPECT_STREQ(t.date, "1980/01/01");
    EXPECT_STREQ(t.time, "00:00:00");
}

TEST_F(FileTimes, GetTellsTheUserOnlyInItsOpeningForm) {
    ScriptedUi ui;
    // The ScriptedUi records the message instead of showing it; it is cleared again with
    // Ui_Set(nullptr).
    Ui_Set(&ui);
    Text t;
    EXPECT_EQ(File_DateTime_Get((dir_ / "missing").c_str(), t.date, t.time), -1);
    ASSERT_EQ(ui.asked.size(), 1u);
    EXPECT_EQ(ui.asked[0].text, "File Open Error");
    EXPECT_EQ(ui.asked[0].title, dir_ / "missing");
    // The underscore form fails silently, so the count stays at one.
    EXPECT_EQ(File_DateTime_Get_((dir_ / "missing").c_str(), t.date, t.time), -1);
    EXPECT_EQ(ui.asked.size(), 1u);
    Ui_Set(nullptr);

    // A file that cannot be opened is still found by its folder entry.
    if (::geteuid() != 0) {
        ASSERT_EQ(File_DateTime_Set(path_.c_str(), "2020/02/02", "02:02:02"), 0);
        ::chmod(path_.c_str(), 0);
        EXPECT_EQ(File_DateTime_Get_(path_.c_str(), t.date, t.time), 0);
        EXPECT_STREQ(t.date, "2020/02/02");
        ::chmod(path_.c_str(), 0600);
    }
}

TEST_F(FileTimes, FileNowTouchesAccessAndWrite) {
    ASSERT_EQ(File_DateTime_Set(path_.c_str(), "2001/01/01", "00:00:00"), 0);
    // Taken before the call, so both new times must be at least this value.
    const auto before = std::time(nullptr);
    EXPECT_EQ(file_now(path_.c_str()), 0);
    EXPECT_GE(Stat().st_mtim.tv_sec, before);
    EXPECT_GE(Stat().st_atim.tv_sec, before);
    EXPECT_EQ(file_now((dir_ / "missing").c_str()), -1);
}
