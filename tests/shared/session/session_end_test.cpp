// The shutdown scripts and the end of the session.
#include "shared/session/identity.h"
#include "shared/session/session_end.h"

#include "tests/shared/session/launch_fixture.h"

#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using shared_test::Launch;

TEST_F(Launch, SessionEndsThroughTheSessionManager) {
    ::setenv("XDG_SESSION_ID", "c7", 1);
    // 0 ends only the login session named by XDG_SESSION_ID; 1 and 8|4 power off, while 2|4
    // reboots.
    EXPECT_EQ(trv::Exit_Argv(0), (std::vector<std::string>{"loginctl", "terminate-session", "c7"}));
    EXPECT_EQ(trv::Exit_Argv(1), (std::vector<std::string>{"systemctl", "poweroff"}));
    EXPECT_EQ(trv::Exit_Argv(8 | 4), (std::vector<std::string>{"systemctl", "poweroff"}));
    EXPECT_EQ(trv::Exit_Argv(2 | 4), (std::vector<std::string>{"systemctl", "reboot"}));
    ::unsetenv("XDG_SESSION_ID");
}

// The shutdown scripts of the manage folder and then of the user folder.
TEST_F(Launch, WinDownRunsBothShutdownScripts) {
    // Root_Init sets the folder paths. Both folders are made first because Probe writes the
    // scripts into them.
    trv::Root_Init();
    ASSERT_TRUE(trv::Dir_Make(trv::Trv_Folders().manage));
    ASSERT_TRUE(trv::Dir_Make(trv::Trv_Folders().user));
    Probe(trv::Trv_Folders().manage + "SHUTDOWN.BAT", "manage", 0644);
    Probe(trv::Trv_Folders().user + "SHUTDOWN.BAT", "user", 0644);
    trv::Win_down();
    // The scripts have no execute bit, yet both run: the manage one first, then the user's, each
    // given K3047.EXE as its argument.
    EXPECT_EQ(Recorded(), "manage\n[K3047.EXE]\nuser\n[K3047.EXE]\n");
}

} // namespace
