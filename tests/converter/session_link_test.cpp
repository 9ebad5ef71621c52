// The hand-off of a result from the print path to the user's session.
#include "converter/session_link.h"

#include "test_util.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

// Encoding then decoding must return all three fields unchanged. The refusal list below then shows
// that decoding accepts only a message exactly as Session_Encode writes it.
TEST(SessionMessage, RoundTripAndRefusals) {
    trv::SessionResult r{"/w/a b.PDF", "/w/a b.PS", 1}, back;
    ASSERT_TRUE(trv::Session_Decode(trv::Session_Encode(r), back));
    EXPECT_EQ(back.output, r.output);
    EXPECT_EQ(back.psFile, r.psFile);
    EXPECT_EQ(back.pdfImg, 1);

    const std::string good = trv::Session_Encode(r);
    // Each entry differs from a valid message in one way: it is empty, one byte short, one byte
    // long, carries another header number, has a relative output path, has a relative PS path, or
    // has a last byte (the pdfImg flag, 1 in `good`) of 7.
    const std::string bad[] = {
        "",
        good.substr(0, good.size() - 1),                          // cut off
        good + "x",                                               // trailing bytes
        "K3621-RESULT 2\n/a" + std::string(1, '\0') + std::string(1, '\0') + "0",  // other version
        trv::Session_Encode({"relative.PDF", "", 0}),             // not an absolute path
        trv::Session_Encode({"/a.PDF", "b.PS", 0}),
        good.substr(0, good.size() - 1) + "7",                    // flag
    };
    // Decode reports failure on each of these; `back` is reused, so only the return value is
    // checked here.
    for (const auto& b : bad) EXPECT_FALSE(trv::Session_Decode(b, back)) << b;
}

// XDG_RUNTIME_DIR wins whenever it is set; without it the socket goes under /run/user/<uid>, for
// example /run/user/1000/K3621.sock for uid 1000. The variable is saved and put back so later
// tests see the environment they started with.
TEST(SessionSocket, PathFromTheRuntimeFolderElseRunUser) {
    const std::string kept = std::getenv("XDG_RUNTIME_DIR") ? std::getenv("XDG_RUNTIME_DIR") : "";
    ::setenv("XDG_RUNTIME_DIR", "/tmp/rt", 1);
    EXPECT_EQ(trv::Session_SocketPath(), "/tmp/rt/K3621.sock");
    ::unsetenv("XDG_RUNTIME_DIR");
    EXPECT_EQ(trv::Session_SocketPath(), "/run/user/" + std::to_string(::getuid()) + "/K3621.sock");
    if (!kept.empty()) ::setenv("XDG_RUNTIME_DIR", kept.c_str(), 1);
}

TEST(SessionSocket, ListenSendAcceptAndNoSecondListener) {
    trv_test::TempDir dir;
    const std::string path = dir / "K3621.sock";
    // Send returns 0 when no socket is listening and 1 when a result was delivered; 0 lets the job
    // carry on without a session.
    EXPECT_EQ(trv::Session_Send({"/w/a.PDF", "", 0}, path), 0);  // nobody listens: stays headless

    int err = 0;
    trv::Fd fd = trv::Session_Listen(path, err);
    ASSERT_TRUE(fd) << err;
    // lstat rather than stat, so the mode is read from the socket file itself; 0600 keeps every
    // other user from connecting.
    struct stat st {};
    ASSERT_EQ(::lstat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // Each pass blocks in Session_Accept on a second thread while this thread sends. The thread is
    // joined before `accepted` and `got` are read, so both writes are complete when checked.
    for (int i = 0; i < 2; ++i) {  // several results, none dropped
        trv::SessionResult got;
        int accepted = 0;
        std::thread session([&] { accepted = trv::Session_Accept(fd.get(), got); });
        EXPECT_EQ(trv::Session_Send({"/w/" + std::to_string(i) + ".PDF", "/w/x.PS", 0}, path), 1);
        session.join();
        EXPECT_EQ(accepted, 1);
        EXPECT_EQ(got.output, "/w/" + std::to_string(i) + ".PDF");
    }

    // A second listener on a live path is refused with EADDRINUSE. The first listener's queue now
    // holds that probe's connection, which is what the Accept call below consumes.
    trv::Fd second = trv::Session_Listen(path, err);
    EXPECT_FALSE(second);
    EXPECT_EQ(err, EADDRINUSE);
    trv::SessionResult none;
    EXPECT_EQ(trv::Session_Accept(fd.get(), none), 0);  // the probe carried no result

    // A socket left by an ended session is replaced; another file is not.
    fd.reset();
    trv::Fd again = trv::Session_Listen(path, err);
    EXPECT_TRUE(again) << err;
    again.reset();
    ::unlink(path.c_str());
    // A regular file at the socket path is never removed: Listen fails with EEXIST and the file
    // stays.
    ASSERT_EQ(trv::File_Replace_Atomic(path, "not a socket", 0600, false), 0);
    EXPECT_FALSE(trv::Session_Listen(path, err));
    EXPECT_EQ(err, EEXIST);
}

// Runs only as root because the child must switch to a second uid. Its exit code is Session_Send's
// result, so 0 means nothing was delivered.
TEST(SessionSocket, AnotherUsersJobNeverReachesTheSession) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as a second user";
    trv_test::TempDir dir;
    // Gives other users search access to the folder so that only the socket's own mode decides
    // whether they can reach it.
    ASSERT_EQ(::chmod(dir.str().c_str(), 0755), 0);
    const std::string path = dir / "K3621.sock";
    int err = 0;
    trv::Fd fd = trv::Session_Listen(path, err);
    ASSERT_TRUE(fd) << err;
    auto send_as_nobody = [&] {
        pid_t pid = ::fork();
        if (pid == 0) {
            // The group is dropped before the user, because once the uid is no longer root the
            // process can no longer change its gid. Exit code 2 marks a failed drop and differs
            // from both Send results.
            if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(2);
            ::_exit(trv::Session_Send({"/w/a.PDF", "", 0}, path));
        }
        return pid;
    };
    // Reaps the child and returns its exit code, which is the value Session_Send returned in that
    // process.
    auto delivered = [](pid_t pid) {
        int status = 0;
        EXPECT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status));
        return WEXITSTATUS(status);
    };
    // The socket's mode keeps the other user out.
    EXPECT_EQ(delivered(send_as_nobody()), 0);
    // Even through a socket others may open, the listener hears only its own user.
    ASSERT_EQ(::chmod(path.c_str(), 0666), 0);
    // The socket is now world-writable, so the connect succeeds. Accept still returns 0 with an
    // empty result, and the child sees 0, because the listener turns away peers of another uid.
    pid_t pid = send_as_nobody();
    trv::SessionResult got;
    EXPECT_EQ(trv::Session_Accept(fd.get(), got), 0);
    EXPECT_TRUE(got.output.empty());
    EXPECT_EQ(delivered(pid), 0);
}

} // namespace
