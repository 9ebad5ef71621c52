/*
 * Tests the lock files that mark a data file, or the running program, as in use by a user ID. The
 * fixture sets the identity to ID 001 with a holder name before each test and clears it
 * afterwards, because lock records and ownership checks read Trv_Identity. Questions go to the
 * fixture's scripted UI, whose queued answers decide whether a held lock is taken over. The race
 * test forks children that drop the UI, so each one answers headlessly.
 */
#include "shared/base/codepage.h"
#include "shared/session/identity.h"
#include "shared/session/locks.h"
#include "tests/shared/shared_env.h"

#include <sys/wait.h>
#include <unistd.h>

using namespace trv;

namespace {
class Locks : public shared_test::Env {
protected:
    void SetUp() override {
        Env::SetUp();
        Trv_Identity() = Identity{};
        Trv_Identity().id = "001";
        Trv_Identity().full_name = "持ち主";
    }
    void TearDown() override {
        Trv_Identity() = Identity{};
        Env::TearDown();
    }
};
} // namespace

TEST_F(Locks, RecordLayout) {
    std::string rec = Lock_Record("/d/LIST.TXT");
    // 337 bytes: the ID padded to 4 at offset 0, the holder name in ANSI padded to 40 at 24, the
    // file path from 82, and spaces at the end.
    ASSERT_EQ(rec.size(), 337u);
    EXPECT_EQ(rec.substr(0, 4), "001 ");
    EXPECT_EQ(rec.substr(24, 40), Ansi_FromUtf8("持ち主") + std::string(34, ' '));
    EXPECT_EQ(rec.substr(82, 11), "/d/LIST.TXT");
    EXPECT_EQ(rec.back(), ' ');
}

TEST_F(Locks, FileLockTakenTwiceAndReleased) {
    const std::string file = dir / "d/LIST.TXT";
    const std::string lock = Lock_Path(file);
    EXPECT_EQ(lock, dir / "d/LOK/LIST.LOK");
    EXPECT_TRUE(Dir_Exist(dir / "d/LOK"));
    EXPECT_EQ(File_lock(lock, file), 1);
    EXPECT_EQ(File_Size(lock), 337);

    // Taken again by the same ID: asked, with the program name as title.
    ui.answers = {Answer::No, Answer::Yes};
    // Same ID: the queued No declines and the call returns 0; the next call gets Yes and takes the
    // lock.
    EXPECT_EQ(File_lock(lock, file), 0);
    ASSERT_EQ(ui.asked.size(), 1u);
    EXPECT_EQ(ui.asked[0].title, "K3621");
    EXPECT_EQ(ui.asked[0].text.rfind("K3621 利用中です-->  ", 0), 0u);
    EXPECT_NE(ui.asked[0].text.find("\r\n" + file + " <このまま利用します>"), std::string::npos);
    EXPECT_EQ(File_lock(lock, file), 1);

    // Another ID holds it: the question names the holder; unlocking leaves it.
    Trv_Identity().id = "002";
    ui.answers = {Answer::No};
    EXPECT_EQ(File_lock(lock, file), 0);
    EXPECT_EQ(ui.asked.back().title, "確認");
    EXPECT_NE(ui.asked.back().text.find("利用中です--> 持ち主 "), std::string::npos);
    // Unlocking under another ID leaves the lock file and shows a message naming the holder.
    File_unlock(lock, file);
    EXPECT_EQ(File_Exist(lock), 1);
    EXPECT_EQ(ui.asked.back().text.rfind("割込利用されています --> 持ち主 ", 0), 0u);

    Trv_Identity().id = "001";
    File_unlock(lock, file);
    EXPECT_EQ(File_Exist(lock), 0);
    EXPECT_FALSE(Dir_Exist(dir / "d/LOK")) << "the emptied LOK folder goes too";
    File_unlock(lock, file); // nothing to release: no message
}

TEST_F(Locks, ProgramLockAndRacingTakers) {
    EXPECT_EQ(File_lock_EXE(1), 1);
    // Taking the held program lock again returns -1; releasing it with 0 returns 1 and removes its
    // file.
    EXPECT_EQ(File_lock_EXE(1), -1);
    EXPECT_EQ(File_lock_EXE(0), 1);
    EXPECT_EQ(File_Exist(Lock_Path_EXE()), 0);

    // Mail sender's form: the same ID goes on, another ID is told and must end.
    Lib_Variant_Set(LibVariant::Mailer);
    EXPECT_EQ(File_lock_EXE(1), 1);
    EXPECT_EQ(File_lock_EXE(1), 1);
    Trv_Identity().id = "009";
    EXPECT_EQ(File_lock_EXE(1), 0);
    EXPECT_NE(ui.asked.back().text.find(" = 1 Server 専用です。 --> 持ち主 "), std::string::npos);
    Lib_Variant_Reset();
    Trv_Identity().id = "001";
    EXPECT_EQ(File_lock_EXE(0), 1);

    // Eight processes take one file lock at once: exactly one wins.
    const std::string lock = dir / "race.LOK";
    std::vector<pid_t> kids;
    int pipefd[2];
    ASSERT_EQ(::pipe(pipefd), 0);
    for (int i = 0; i < 8; ++i) {
        pid_t pid = ::fork();
        if (pid == 0) {
            // Each child blocks on the pipe until the parent writes, so all eight reach File_lock
            // at nearly the same moment.
            char go;
            (void)!::read(pipefd[0], &go, 1);
            Trv_Identity().id = std::to_string(100 + i);
            Ui_Set(nullptr); // headless: "take over?" answers No
            ::_exit(File_lock(lock, "") == 1 ? 10 : 20);
        }
        kids.push_back(pid);
    }
    (void)!::write(pipefd[1], "gggggggg", 8);
    int winners = 0;
    for (pid_t p : kids) {
        int st = 0;
        ::waitpid(p, &st, 0);
        // Exit code 10 marks the child that got the lock.
        if (WIFEXITED(st) && WEXITSTATUS(st) == 10) ++winners;
    }
    ::close(pipefd[0]);
    ::close(pipefd[1]);
    EXPECT_EQ(winners, 1);
}
