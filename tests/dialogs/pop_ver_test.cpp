// "exe 更新": the release package from the download server, installed only
// after its digest matched and the user agreed, then the program restarts.
#include "shared/dialogs/pop_ver.h"

#include "dialog_fixture.h"
#include "netlib/loopback_http.h"
#include "shared/fileops.h"
#include "shared/identity.h"
#include "shared/platform/desktop.h"
#include "shared/variant.h"
#include "shared/platform/paths.h"
#include "shared/scripted_ui.h"
#include "shared/web/package_install.h"
#include "shared/web/sha256.h"
#include "shared/web/web_env.h"

#include <QDialog>
#include <QMenuBar>
#include <filesystem>
#include <functional>

using trv::Answer;
using trv_test::HttpReply;
using trv_test::HttpRequest;

namespace {

// Each package-launch command line is recorded here instead of being run, and 0 is returned as the
// launch result.
std::vector<std::vector<std::string>> g_runs;
int record_launch(const std::vector<std::string>& argv) {
    g_runs.push_back(argv);
    return 0;
}
// The count and the path of the restart requests, so a test can check that the program asked to
// restart once and with which executable.
int g_restarts = 0;
std::string g_restarted;
void record_restart(const std::string& exe) {
    ++g_restarts;
    g_restarted = exe;
}

// Points TRV_DOWNLOAD_HOST_1 at a loopback HTTP server, answers the questions from a script, and
// swaps the launcher and the restarter for the recorders above.
class Update : public Dialogs {
protected:
    trv_test::TempDir root;
    trv_test::ScopedEnv env;
    trv::ScriptedUi ui;
    // 20000 bytes; the question checked below reports this as the new size, and the refused
    // 9999-byte case shows a lower size limit.
    std::string package = std::string(20000, 'p');
    std::string digest_page;  // "" publishes the package's own SHA-256
    // Only two targets are answered: the digest page, fetched through the md5 CGI path, and the
    // package itself; anything else gets 404. With digest_page empty, the page carries
    // "SHA256=<hex of package>;", so changing only `package` keeps the published digest in step.
    trv_test::LoopbackHttp server{[this](const HttpRequest& r) {
        const std::string file = "update/" + trv::Update_Package_File();
        if (r.target() == "/cgi-bin/file.cgi/md5?./../exe/" + file)
            return HttpReply{200, "<BODY>" + (digest_page.empty() ? "SHA256=" + trv::Sha256_Hex(package) + ";" : digest_page) + "</BODY>"};
        if (r.target() == "/exe/" + file) return HttpReply{200, package};
        return HttpReply{404, "404 Not Found"};
    }};

    // The variables are set before Root_Init so that it reads this TRV_ROOT. The recorders are
    // globals shared by every test in the file, so they are cleared here.
    void SetUp() override {
        Dialogs::SetUp();
        env.Set("TRV_ROOT", root.str());
        env.Set("TRV_DOWNLOAD_HOST_1", "127.0.0.1:" + std::to_string(server.Port()));
        trv::Root_Init();
        trv::Ui_Set(&ui);
        trv::Package_Launcher_Set(record_launch);
        trv::Pop_ver_Restarter_Set(record_restart);
        g_runs.clear();
        g_restarts = 0;
    }
    // Unhooks the UI, the launcher and the restarter, so nothing keeps pointing at this fixture's
    // members once the test ends.
    void TearDown() override {
        trv::Ui_Set(nullptr);
        trv::Package_Launcher_Set(nullptr);
        trv::Pop_ver_Restarter_Set(nullptr);
    }
    // The place the download is written to: the tests expect it to be handed to the launcher, and
    // to be gone after a refusal.
    std::string target() const { return root / "DOWNLOAD/update/" + trv::Update_Package_File(); }
    std::vector<std::string> asked() const {
        std::vector<std::string> out;
        for (const auto& a : ui.asked) out.push_back(a.text);
        return out;
    }
};

TEST_F(Update, InstallsTheVerifiedPackageOnceAndRestarts) {
    const std::string address = server.Url("/exe/update/" + trv::Update_Package_File());
    // Yes to the download question, Yes to the size question, and Yes to the restart notice, in
    // that order.
    ui.answers = {Answer::Yes, Answer::Yes, Answer::Yes};
    EXPECT_EQ(trv::Pop_ver_Update(), 1);
    const auto q = asked();
    ASSERT_EQ(q.size(), 3u);
    EXPECT_EQ(q[0], "アプリケーションを更新ダウンロードします。\r\n" + address);
    // rfind with position 0 is a prefix test: the current size depends on the running executable,
    // so only the new size, 20000, is matched exactly.
    EXPECT_EQ(q[1].rfind("更新しますか？\r\n今のファイルサイズ　", 0), 0u) << q[1];
    EXPECT_NE(q[1].find("\r\n新ファイルサイズ　20000"), std::string::npos) << q[1];
    EXPECT_EQ(q[2], "アプリケーションを更新、再起動します。");
    ASSERT_EQ(g_runs.size(), 1u);
    EXPECT_EQ(g_runs[0].back(), target()) << "the package manager gets the verified file";
    EXPECT_EQ(g_restarts, 1);
    EXPECT_EQ(g_restarted, trv::Exe_Path()) << "the program's path, as it was before the installation";
    const auto requests = server.Requests();
    // The digest is fetched first and the package second, so the check has something to compare
    // the download against.
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].line(),
              "GET /cgi-bin/file.cgi/md5?./../exe/update/" + trv::Update_Package_File() + " HTTP/1.1");
    EXPECT_EQ(requests[1].line(), "GET /exe/update/" + trv::Update_Package_File() + " HTTP/1.1");

    // The same package again: nothing to do.
    ui.asked.clear();
    ui.answers = {Answer::Yes, Answer::Yes, Answer::Yes};
    // A second run with the same package returns 0, ends with the message that no update is
    // needed, and neither launches nor restarts anything.
    EXPECT_EQ(trv::Pop_ver_Update(), 0);
    EXPECT_EQ(asked().back(), "更新は必要ありません");
    EXPECT_EQ(g_runs.size(), 1u);
    EXPECT_EQ(g_restarts, 1);
}

TEST_F(Update, RefusesWhatIsNotThePublishedPackage) {
    struct Case {
        const char* what;
        std::string package, digest_page, told;
    };
    const std::string name = trv::Update_Package_File();
    // forged: the digest of the 'p' package is published while 'x' bytes are served. too small:
    // 9999 bytes with their own digest. no digest: the page says "NG;".
    const Case cases[] = {
        {"forged", std::string(20000, 'x'), "SHA256=" + trv::Sha256_Hex(std::string(20000, 'p')) + ";",
         name + "ファイルの内容が違います"},
        {"too small", std::string(9999, 'p'), "", "ファイルサイズが変！ですので、更新できません = 9999"},
        {"no digest", std::string(20000, 'p'), "NG;", name + " のダイジェストがサーバにないため、更新できません"},
    };
    for (const Case& c : cases) {
        package = c.package;
        digest_page = c.digest_page;
        ui.asked.clear();
        ui.answers = {Answer::Yes, Answer::Yes, Answer::Yes};
        EXPECT_EQ(trv::Pop_ver_Update(), 0) << c.what;
        EXPECT_EQ(asked().back(), c.told) << c.what;
        // A refused download must be deleted, so the file that was checked is never left where it
        // could be run.
        EXPECT_FALSE(std::filesystem::exists(target())) << c.what << ": nothing is left to run";
    }
    EXPECT_TRUE(g_runs.empty());
    EXPECT_EQ(g_restarts, 0);
}

TEST_F(Update, AskedFirstAndOnlyWithADownloadServer) {
    // Declining the first question returns 0, and the server has recorded no request.
    ui.answers = {Answer::No};
    EXPECT_EQ(trv::Pop_ver_Update(), 0);
    EXPECT_TRUE(server.Requests().empty()) << "declined before anything is fetched";

    ::unsetenv("TRV_DOWNLOAD_HOST_1");
    ui.asked.clear();
    EXPECT_EQ(trv::Pop_ver_Update(), 0);
    EXPECT_EQ(asked(), std::vector<std::string>{"ダウンロードサーバが設定されていません"});
    EXPECT_TRUE(g_runs.empty());
}

} // namespace

namespace {

// The about window's maintenance menus: the desktop icon and its question,
// the mail sender's own variant.
class AboutMenus : public Dialogs {
protected:
    // HOME, XDG_CONFIG_HOME and TRV_ROOT all point into this temporary home, so the desktop files
    // are written there; oldHome is restored in TearDown.
    trv_test::TempDir home;
    trv::ScriptedUi ui;
    std::string oldHome = std::getenv("HOME") ? std::getenv("HOME") : "";

    void SetUp() override {
        Dialogs::SetUp();
        ::setenv("HOME", home.str().c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
        ::setenv("TRV_ROOT", (home / "TRV/").c_str(), 1);
        // Every test starts as K3621 in the default variant, with the root initialised after the
        // name and the variant are reset.
        trv::Program_Name_Set("K3621");
        trv::Lib_Variant_Reset();
        trv::Root_Init();
        trv::Ui_Set(&ui);
    }
    void TearDown() override {
        trv::Ui_Set(nullptr);
        trv::Lib_Variant_Reset();
        ::setenv("HOME", oldHome.c_str(), 1);
        ::unsetenv("XDG_CONFIG_HOME");
        ::unsetenv("TRV_ROOT");
    }
    // The desktop entry is Special_Folder(0) plus the program name plus ".desktop"; exec_line
    // reads the Exec key of its "Desktop Entry" group.
    std::string link() const { return trv::Special_Folder(0) + trv::Program_Name() + ".desktop"; }
    std::string exec_line() const {
        return trv::Desktop_EntryValue(link(), "Desktop Entry", "Exec");
    }
    // Opens the about window, runs `act` on it once shown, then "戻る".
    void with_window(const std::function<void(QDialog*)>& act) {
        // The callback is registered before Pop_ver opens its modal window. It takes the active
        // modal dialog, runs `act`, then accepts the dialog so that Pop_ver returns.
        when_shown([&] {
            auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(d, nullptr);
            act(d);
            d->accept();
        });
        trv::Pop_ver("K3621 TIF PDF Ver.1", nullptr, true, true, true);
    }
    // Returns the first top-level menu-bar action whose caption matches exactly, or nullptr.
    static QAction* action(QDialog* d, const char* caption) {
        for (QAction* a : d->findChild<QMenuBar*>()->actions())
            if (a->text() == caption) return a;
        return nullptr;
    }
};

TEST_F(AboutMenus, DesktopIconAsksDocumentNoOrCancel) {
    struct Case {
        Answer answer;
        bool made;
        // Cancel makes no file, No makes one without arguments, and Yes appends the command line.
        // For example, "50%" becomes "50%%", quotes and backslashes are escaped, "$HOME" is
        // escaped, and the word with a line break is left out.
        std::string exec_tail;  // the Exec line after the program
    } cases[] = {
        {Answer::Cancel, false, ""},
        {Answer::No, true, ""},
        // Each word quoted as the desktop entry format wants it.
        {Answer::Yes, true, R"( "/home/a b/月報.ps" "50%%" "say \\"hi\\"" "\\$HOME" "back\\\\slash")"},
    };
    const std::vector<std::string> commandLine = {"/home/a b/月報.ps", "50%", "say \"hi\"", "$HOME", "back\\slash",
                                                  "new\nline"};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.answer));
        // The entry is deleted before each case, so File_Exist reflects only this answer.
        trv::File_del(link());
        ui.asked.clear();
        ui.answers = {c.answer};
        EXPECT_EQ(trv::Pop_ver_Desktop(commandLine), c.made ? 1 : 0);
        ASSERT_EQ(ui.asked.size(), 1u);
        EXPECT_EQ(ui.asked[0].text, "デスクトップにアイコンを作成します。ドキュメント付き/NO/キャンセル");
        EXPECT_EQ(ui.asked[0].buttons, trv::Buttons::YesNoCancel);
        EXPECT_EQ(trv::File_Exist(link()) == 1, c.made);
        if (c.made) {
            EXPECT_EQ(exec_line(), "\"" + trv::Exe_Path() + "\"" + c.exec_tail);
        }
    }
    // The menu of the window asks the same question.
    trv::File_del(link());
    ui.asked.clear();
    ui.answers = {Answer::No};
    // The menu action is triggered inside the shown window; it asks the same question, and No
    // gives an Exec line with the program alone.
    with_window([](QDialog* d) { action(d, "【ﾃﾞｽｸﾄｯﾌﾟ】")->trigger(); });
    ASSERT_EQ(ui.asked.size(), 1u);
    EXPECT_EQ(ui.asked[0].text, "デスクトップにアイコンを作成します。ドキュメント付き/NO/キャンセル");
    EXPECT_EQ(exec_line(), "\"" + trv::Exe_Path() + "\"");
}

// The Mailer variant has no update menu; its question is Yes/No only, and even Yes makes the icon
// without the job argument.
TEST_F(AboutMenus, TheMailSendersWindowIsItsOwnVariant) {
    trv::Lib_Variant_Set(trv::LibVariant::Mailer);
    trv::Program_Name_Set("K3614");
    QStringList menus;
    with_window([&](QDialog* d) {
        for (QAction* a : d->findChild<QMenuBar*>()->actions()) menus << a->text();
    });
    EXPECT_FALSE(menus.contains("exe 更新")) << menus.join(",").toStdString();
    EXPECT_TRUE(menus.contains("【ﾃﾞｽｸﾄｯﾌﾟ】"));

    ui.answers = {Answer::Yes};
    EXPECT_EQ(trv::Pop_ver_Desktop({"/tmp/job.pdf"}), 1);
    ASSERT_EQ(ui.asked.size(), 1u);
    EXPECT_EQ(ui.asked[0].text, "デスクトップにアイコンを作成します");
    EXPECT_EQ(ui.asked[0].buttons, trv::Buttons::YesNo);
    EXPECT_EQ(exec_line(), "\"" + trv::Exe_Path() + "\"") << "made without an argument";

    // The converter's window has the update.
    trv::Lib_Variant_Set(trv::LibVariant::Converter);
    menus.clear();
    with_window([&](QDialog* d) {
        for (QAction* a : d->findChild<QMenuBar*>()->actions()) menus << a->text();
    });
    EXPECT_TRUE(menus.contains("exe 更新"));
}

TEST_F(AboutMenus, RemovalOffersTheEntriesThenTheSoftwareCentre) {
    ui.answers = {Answer::No};
    // No makes an entry without arguments, so that there is something to remove.
    ASSERT_EQ(trv::Pop_ver_Desktop({}), 1);
    ui.asked.clear();
    // Yes to the desktop entry, No to the software centre (so this test goes on).
    ui.answers = {Answer::Yes, Answer::No};
    // Removal asks twice: first about the desktop entry, which Yes deletes, then about opening the
    // software centre, which No declines.
    trv::Pop_ver_Remove();
    ASSERT_EQ(ui.asked.size(), 2u);
    EXPECT_EQ(ui.asked[0].text, "デスクトップファイルを削除します。K3621.desktop");
    EXPECT_EQ(ui.asked[1].text, "「プログラムの変更と削除」を開きます");
    EXPECT_FALSE(trv::File_Exist(link()));
}

} // namespace
