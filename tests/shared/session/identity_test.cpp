#include "shared/base/cipher.h"
#include "shared/files/record_files.h"
#include "shared/session/identity.h"
#include "tests/shared/shared_env.h"

#include <sys/stat.h>

using namespace trv;

namespace {
class Ident : public shared_test::Env {
protected:
    void TearDown() override {
        Uid_Form_Set(nullptr);
        Trv_Identity() = Identity{};
        Env::TearDown();
    }
};

int g_form_calls = 0;
void form_that_saves(const std::string& msg) {
    ++g_form_calls;
    EXPECT_EQ(msg, "aaa");
    Identity f;
    Uid_Load_ini(f);
    f.id = "0123";
    f.full_name = "新規ユーザー";
    (void)Uid_Save_Ini(f);
}
void form_closed_without_saving(const std::string&) { ++g_form_calls; }
} // namespace

TEST_F(Ident, FoldersFollowTheRootAndTheLoginName) {
    ::setenv("TRV_ROOT", (dir.str() + "X").c_str(), 1);
    Root_Init();
    const TrvFolders& f = Trv_Folders();
    EXPECT_EQ(f.root, dir.str() + "X/") << "a missing trailing slash is added";
    EXPECT_EQ(f.user, dir.str() + "X/USERS/" + Get_UserName() + "/");
    EXPECT_EQ(f.mail000, dir.str() + "X/MAIL/000/");
    EXPECT_EQ(f.manage, dir.str() + "X/MANAGE/");
    EXPECT_EQ(Uid_Path(), f.user + "trv_uid.dat");
    EXPECT_FALSE(Get_UserName().empty());
}

TEST_F(Ident, TrvFoldersComeFromAPathEntry) {
    const std::string old = std::getenv("PATH");
    ::setenv("PATH", ("/usr/bin:" + dir.str() + "opt/trv/bin/:/bin").c_str(), 1);
    EXPECT_EQ(Trv_Drive(), dir.str() + "opt");
    EXPECT_EQ(Trv_Dir(), dir.str() + "opt/trv/");
    EXPECT_EQ(Trv_Bin(), dir.str() + "opt/trv/BIN/");
    ::setenv("PATH", "/usr/bin:/bin", 1);
    EXPECT_EQ(Trv_Drive(), "");
    EXPECT_EQ(Trv_Dir(), dir.str() + "root/");
    EXPECT_EQ(Trv_Bin(), dir.str() + "root/BIN/");
    EXPECT_TRUE(Dir_Exist(dir.str() + "root/BIN"));
    ::setenv("PATH", old.c_str(), 1);
}

TEST_F(Ident, SavedIdentityIsCutAndThePasswordEnciphered) {
    Root_Init();
    Identity f;
    f.full_name = "一二三四五六七八九十一二三四五六七八九十超過";
    f.login = "me";
    f.id = "0123";
    f.shared_root = "/srv/share";
    f.wf_pwd = "board-secret";
    ASSERT_EQ(Uid_Save_Ini(f), 0);
    std::vector<std::string> lines;
    int count = 0;
    ASSERT_EQ(FileLoad_Line(lines, Uid_Path(), count), 11);
    EXPECT_EQ(lines[0], "一二三四五六七八九十一二三四五六七八九十");
    EXPECT_EQ(lines[2], "012");
    EXPECT_EQ(Read(Uid_Path()).find("board-secret"), std::string::npos) << "never stored in clear";
    EXPECT_EQ(Ango_Str_Dec(lines[10], "velbor8"), "board-secret");

    Identity back;
    Uid_Load_ini(back);
    EXPECT_EQ(back.wf_pwd, "board-secret");
    EXPECT_EQ(back.id, "012");

    EXPECT_EQ(Uid_Init(), 1);
    EXPECT_EQ(Trv_Identity().id, "012");
    EXPECT_EQ(Trv_Identity().shared_root, "/srv/share/");
}

TEST_F(Ident, AUserWithoutAnId) {
    Root_Init();
    // Headless: logged, and the program goes on.
    EXPECT_EQ(Uid_Init(), 1);
    EXPECT_EQ(Trv_Identity().id, "");
    EXPECT_EQ(Trv_Identity().shared_root, Trv_Folders().manage);

    // With windows: the form is shown; closed without saving, the program ends.
    Uid_Form_Set(form_closed_without_saving);
    g_form_calls = 0;
    EXPECT_EQ(Trv_uid_get(), 0);
    EXPECT_EQ(g_form_calls, 1);
    EXPECT_EQ(ui.asked.at(0).text, "K3621 : ユーザーＩＤを登録してください。" + Uid_Path());

    // A program named K3139 starts without an ID.
    Program_Name_Set("K3139");
    EXPECT_EQ(Trv_uid_get(), 1);
    Program_Name_Set("K3621");

    // Registering in the form lets the program go on with the new ID.
    Uid_Form_Set(form_that_saves);
    g_form_calls = 0;
    EXPECT_EQ(Trv_uid_get(), 1);
    EXPECT_EQ(g_form_calls, 1);
    EXPECT_EQ(Trv_Identity().id, "012");
    EXPECT_EQ(Trv_Identity().full_name, "新規ユーザー");
}

// Without windows a missing ID is noted once for the user, not on every print job.
TEST_F(Ident, AMissingIdIsLoggedOncePerUser) {
    Root_Init();
    ASSERT_EQ(Dir_Make_Private(Trv_Folders().user), 0);
    for (int run = 0; run < 3; ++run) EXPECT_EQ(Uid_Init(), 1);
    const std::string log = ErrLog();
    EXPECT_NE(log.find("Trv_uid_get"), std::string::npos);
    EXPECT_EQ(log.find("Trv_uid_get"), log.rfind("Trv_uid_get"));
}

// The user's folder is created for the user alone; an existing folder keeps its mode.
TEST_F(Ident, PrivateFoldersAreTheUsersAlone) {
    const std::string parent = dir / "a/b", mine = parent + "/user";
    ASSERT_EQ(Dir_Make_Private(mine + "/"), 0);
    struct stat st {};
    ASSERT_EQ(::stat(mine.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    ASSERT_EQ(::stat(parent.c_str(), &st), 0);
    EXPECT_NE(st.st_mode & 0777, 0700u);  // parents as usual: a shared root stays usable by others
    ASSERT_EQ(::chmod(mine.c_str(), 0750), 0);
    ASSERT_EQ(Dir_Make_Private(mine), 0);
    ASSERT_EQ(::stat(mine.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0750u);
    Put(dir / "file", "x");
    EXPECT_NE(Dir_Make_Private(dir / "file/sub"), 0);  // a file where a folder should be
}
