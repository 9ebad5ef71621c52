// "exe 更新": the release package from the download server, installed only
// after its digest matched and the user agreed, then the program restarts.
#include "shared/dialogs/pop_ver.h"

#include "dialog_fixture.h"
#include "netlib/loopback_http.h"
#include "shared/platform/paths.h"
#include "shared/runtime/sha256.h"
#include "shared/scripted_ui.h"
#include "shared/session/identity.h"
#include "shared/web/package_install.h"
#include "shared/web/web_env.h"

#include <filesystem>

using trv::Answer;
using trv_test::HttpReply;
using trv_test::HttpRequest;

namespace {

// Argument lists from each package launch, in order. Their number shows whether an install was
// attempted.
std::vector<std::vector<std::string>> g_runs;
// Given to Package_Launcher_Set so an install is recorded, not run. Returns 0 as success.
int record_launch(const std::vector<std::string>& argv) {
    g_runs.push_back(argv);
    return 0;
}
// Restart count and the last executable path, set through Pop_ver_Restarter_Set.
int g_restarts = 0;
std::string g_restarted;
void record_restart(const std::string& exe) {
    ++g_restarts;
    g_restarted = exe;
}

// Fixture for Pop_ver_Update: a temporary root, a UI that answers from a list, and a loopback
// server that publishes a digest page and the package.
class Update : public Dialogs {
protected:
    trv_test::TempDir root;
    trv_test::ScopedEnv env;
    trv::ScriptedUi ui;
    // 20000 bytes. The refusal test shows that a 9999-byte package is rejected as too small.
    std::string package = std::string(20000, 'p');
    std::string digest_page;  // "" publishes the package's own SHA-256
    // Answers only the digest query and the package itself, and gives 404 for anything else. The
    // digest page wraps "SHA256=<hex>;" in a BODY element.
    trv_test::LoopbackHttp server{[this](const HttpRequest& r) {
        const std::string file = "update/" + trv::Update_Package_File();
        if (r.target() == "/cgi-bin/file.cgi/md5?./../exe/" + file)
            return HttpReply{200, "<BODY>" + (digest_page.empty() ? "SHA256=" + trv::Sha256_Hex(package) + ";" : digest_page) + "</BODY>"};
        if (r.target() == "/exe/" + file) return HttpReply{200, package};
        return HttpReply{404, "404 Not Found"};
    }};

    // TRV_ROOT and the download host are set before Root_Init so the root and server come from
    // this fixture.
    void SetUp() override {
        Dialogs::SetUp();
        env.Set("TRV_ROOT", root.str());
        env.Set("TRV_DOWNLOAD_HOST_1", "127.0.0.1:" + std::to_string(server.Port()));
        trv::Root_Init();
        // Questions go to the scripted UI, and the hooks record calls so no package manager runs
        // and the test process is not restarted.
        trv::Ui_Set(&ui);
        trv::Package_Launcher_Set(record_launch);
        trv::Pop_ver_Restarter_Set(record_restart);
        g_runs.clear();
        g_restarts = 0;
    }
    // Resets the global hooks so later tests do not reach into this destroyed fixture.
    void TearDown() override {
        trv::Ui_Set(nullptr);
        trv::Package_Launcher_Set(nullptr);
        trv::Pop_ver_Restarter_Set(nullptr);
    }
    // Where the verified package is expected, under the root's DOWNLOAD/update folder.
    std::string target() const { return root / "DOWNLOAD/update/" + trv::Update_Package_File(); }
    std::vector<std::string> asked() const {
        std::vector<std::string> out;
        for (const auto& a : ui.asked) out.push_back(a.text);
        return out;
    }
};

TEST_F(Update, InstallsTheVerifiedPackageOnceAndRestarts) {
    const std::string address = server.Url("/exe/update/" + trv::Update_Package_File());
    // One Yes each for the download, the update after the size comparison, and the restart.
    ui.answers = {Answer::Yes, Answer::Yes, Answer::Yes};
    EXPECT_EQ(trv::Pop_ver_Update(), 1);
    const auto q = asked();
    ASSERT_EQ(q.size(), 3u);
    EXPECT_EQ(q[0], "アプリケーションを更新ダウンロードします。\r\n" + address);
    EXPECT_EQ(q[1].rfind("更新しますか？\r\n今のファイルサイズ　", 0), 0u) << q[1];
    EXPECT_NE(q[1].find("\r\n新ファイルサイズ　20000"), std::string::npos) << q[1];
    EXPECT_EQ(q[2], "アプリケーションを更新、再起動します。");
    ASSERT_EQ(g_runs.size(), 1u);
    EXPECT_EQ(g_runs[0].back(), target()) << "the package manager gets the verified file";
    EXPECT_EQ(g_restarts, 1);
    EXPECT_EQ(g_restarted, trv::Exe_Path()) << "the program's path, as it was before the installation";
    const auto requests = server.Requests();
    // The digest is fetched before the package, and nothing else is requested.
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].line(),
              "GET /cgi-bin/file.cgi/md5?./../exe/update/" + trv::Update_Package_File() + " HTTP/1.1");
    EXPECT_EQ(requests[1].line(), "GET /exe/update/" + trv::Update_Package_File() + " HTTP/1.1");

    // The same package again: nothing to do.
    ui.asked.clear();
    // The same package a second time returns 0, reports that no update is needed, and neither
    // installs nor restarts.
    ui.answers = {Answer::Yes, Answer::Yes, Answer::Yes};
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
    // Forged: right size, wrong content for the published digest. Too small: 9999 bytes. No
    // digest: the page lacks a SHA256 entry.
    const Case cases[] = {
        {"forged", std::string(20000, 'x'), "SHA256=" + trv::Sha256_Hex(std::string(20000, 'p')) + ";",
         name + "ファイルの内容が違います"},
        {"too small", std::string(9999, 'p'), "", "ファイルサイズが変！ですので、更新できません = 9999"},
        {"no digest", std::string(20000, 'p'), "NG;", name + " のダイジェストがサーバにないため、更新できません"},
    };
    for (const Case& c : cases) {
        package = c.package;
        // The server lambda reads package and digest_page on each request, so setting them here
        // changes what is served.
        digest_page = c.digest_page;
        ui.asked.clear();
        ui.answers = {Answer::Yes, Answer::Yes, Answer::Yes};
        EXPECT_EQ(trv::Pop_ver_Update(), 0) << c.what;
        EXPECT_EQ(asked().back(), c.told) << c.what;
        // A refused download leaves no file at the target.
        EXPECT_FALSE(std::filesystem::exists(target())) << c.what << ": nothing is left to run";
    }
    EXPECT_TRUE(g_runs.empty());
    EXPECT_EQ(g_restarts, 0);
}

TEST_F(Update, AskedFirstAndOnlyWithADownloadServer) {
    // A No to the first question ends the update with 0.
    ui.answers = {Answer::No};
    EXPECT_EQ(trv::Pop_ver_Update(), 0);
    EXPECT_TRUE(server.Requests().empty()) << "declined before anything is fetched";

    ::unsetenv("TRV_DOWNLOAD_HOST_1");
    ui.asked.clear();
    // Without a download host, the update's only message says so and the launcher is never called.
    EXPECT_EQ(trv::Pop_ver_Update(), 0);
    EXPECT_EQ(asked(), std::vector<std::string>{"ダウンロードサーバが設定されていません"});
    EXPECT_TRUE(g_runs.empty());
}

} // namespace
