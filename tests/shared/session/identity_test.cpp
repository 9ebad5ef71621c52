#include "shared/base/cipher.h"
#include "shared/files/record_files.h"
#include "shared/session/identity.h"
#include "tests/shared/shared_env.h"

#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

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

// The user's folder is created for the user alone; an existing one is taken
// only when it is the user's and nobody else can write it, and is tightened.
TEST_F(Ident, PrivateFoldersAreTheUsersAlone) {
    const std::string parent = dir / "a/b", mine = parent + "/user";
    ASSERT_EQ(Dir_Make_Private(mine + "/"), 0);
    struct stat st {};
    ASSERT_EQ(::stat(mine.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    ASSERT_EQ(::stat(parent.c_str(), &st), 0);
    EXPECT_NE(st.st_mode & 0777, 0700u);  // parents as usual: a shared root stays usable by others
    ASSERT_EQ(::chmod(mine.c_str(), 0755), 0);
    ASSERT_EQ(Dir_Make_Private(mine), 0);
    ASSERT_EQ(::stat(mine.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u) << "an existing folder of the user's is tightened";
}

// What another account could have planted where the private folder goes is
// refused, with the reason, and nothing is created through it.
TEST_F(Ident, PlantedFoldersAreRefused) {
    const std::string elsewhere = dir / "elsewhere";
    ASSERT_EQ(::mkdir(elsewhere.c_str(), 0700), 0);
    ASSERT_EQ(::symlink(elsewhere.c_str(), (dir / "link").c_str()), 0);
    ASSERT_EQ(::mkdir((dir / "open").c_str(), 0777), 0);
    ASSERT_EQ(::chmod((dir / "open").c_str(), 0777), 0);
    Put(dir / "file", "x");
    struct Case {
        std::string folder;
        int error;
        const char* says;
    };
    std::vector<Case> cases = {
        {dir / "link", ELOOP, "symbolic link"},
        {dir / "link/", ELOOP, "symbolic link"},
        {dir / "open", EPERM, "other users"},
        {dir / "file", ENOTDIR, "not a folder"},
        {dir / "file/sub", ENOTDIR, ""},
    };
    if (::geteuid() == 0) {
        ASSERT_EQ(::mkdir((dir / "theirs").c_str(), 0700), 0);
        ASSERT_EQ(::chown((dir / "theirs").c_str(), 4242, 4242), 0);
        cases.push_back({dir / "theirs", EPERM, "another user"});
    }
    for (const Case& c : cases) {
        std::string why;
        EXPECT_EQ(Dir_Make_Private(c.folder, &why), c.error) << c.folder;
        EXPECT_NE(why.find(c.says), std::string::npos) << c.folder << ": " << why;
    }
    EXPECT_TRUE(std::filesystem::is_empty(elsewhere)) << "nothing made behind the link";

    // The registration form saves nothing into a planted user folder.
    Root_Init();
    std::filesystem::create_directories(Trv_Folders().users);
    ASSERT_EQ(::symlink(elsewhere.c_str(), Trv_Folders().user.substr(0, Trv_Folders().user.size() - 1).c_str()), 0);
    Identity f;
    f.id = "001";
    EXPECT_NE(Uid_Save_Ini(f), 0);
    EXPECT_TRUE(std::filesystem::is_empty(elsewhere));
    EXPECT_NE(ErrLog().find("symbolic link"), std::string::npos) << ErrLog();
}

// Identity, settings and records are their user's alone whatever the umask;
// a file that had wider rights loses them when it is next written.
TEST_F(Ident, SecretsAreWrittenForTheirOwnerAlone) {
    const mode_t old = ::umask(022);
    Root_Init();
    Identity f;
    f.id = "001";
    f.wf_pwd = "board password";
    ASSERT_EQ(Uid_Save_Ini(f), 0);
    const std::string rec = Trv_Folders().user + "MAIL.ID", buf = Trv_Folders().user + "K3621.ini";
    ASSERT_EQ(::close(::open(rec.c_str(), O_CREAT | O_WRONLY, 0644)), 0);
    ASSERT_EQ(::chmod(rec.c_str(), 0644), 0);
    int append = 0;
    EXPECT_EQ(FileSave_Rec(rec, "record", 1, 16, append), 1);
    EXPECT_EQ(FileSave_BUF("settings", buf), 0);
    EXPECT_EQ(FileSave_Add("line", Trv_Folders().user + "list.txt"), 0);
    ::umask(old);
    for (const std::string& file : {Uid_Path(), rec, buf, Trv_Folders().user + "list.txt"}) {
        struct stat st {};
        ASSERT_EQ(::stat(file.c_str(), &st), 0) << file;
        EXPECT_EQ(st.st_mode & 0777, 0600u) << file;
    }
    struct stat st {};
    ASSERT_EQ(::stat(Trv_Folders().user.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}
