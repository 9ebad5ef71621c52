// Two processes appending to one error log and bumping one counter file lose
// no line and no count.
#include "shared/files/record_files.h"
#include "shared/runtime/log.h"
#include "tests/shared/shared_env.h"

#include <sys/wait.h>
#include <unistd.h>

using namespace trv;

namespace {
class Concurrency : public shared_test::Env {};
} // namespace

// Forks two children that work on the same three files at once. Each one logs 1000 lines, adds 1
// to a counter file 1000 times and appends a record every tenth round.
TEST_F(Concurrency, TwoProcessesLoseNoLogLineAndNoCount) {
    constexpr int kRounds = 1000;
    const std::string log = dir / "shared.ERR", counter = dir / "shared.CNT", rec = dir / "shared.REC";
    std::vector<pid_t> kids;
    for (int who = 0; who < 2; ++who) {
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        // Child branch. _exit ends the child without running atexit handlers or static destructors
        // inherited from the test process.
        if (pid == 0) {
            for (int i = 0; i < kRounds; ++i) {
                Log_Err("p" + std::to_string(who) + " line " + std::to_string(i), log);
                (void)MIR_ID_GETUP2(counter, 1);
                // Rounds 0, 10, …, 990 give each child 100 records of eight bytes.
                if (i % 10 == 0) {
                    int append = 1;
                    (void)FileSave_Rec(rec, "p" + std::to_string(who), 0, 8, append);
                }
            }
            ::_exit(0);
        }
        kids.push_back(pid);
    }
    for (pid_t p : kids) {
        int st = 0;
        // Wait for both children before reading the files, so that every write has finished.
        ASSERT_EQ(::waitpid(p, &st, 0), p);
        EXPECT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0);
    }
    std::vector<std::string> lines;
    int count = 0;
    // Every line from both children must be present: 2 × 1000.
    ASSERT_EQ(FileLoad_Line(lines, log, count), 2 * kRounds);
    int per[2] = {0, 0};
    for (const auto& l : lines) {
        if (l.find(" - p0 line ") != std::string::npos) ++per[0];
        if (l.find(" - p1 line ") != std::string::npos) ++per[1];
    }
    EXPECT_EQ(per[0], kRounds);
    EXPECT_EQ(per[1], kRounds);
    // A step of 0 reads the counter without changing it. All 2000 increments must have landed.
    EXPECT_EQ(MIR_ID_GETUP2(counter, 0), 2 * kRounds);
    EXPECT_EQ(File_Size(rec), 2 * (kRounds / 10) * 8) << "appended records do not overwrite each other";
}
