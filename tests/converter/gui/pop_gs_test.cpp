// "GS SETUP": what "セットアップ" installs, and what "閉" keeps.
#include "converter/gui/pop_gs.h"

#include "answers_ui.h"
#include "conv_fixtures.h"
#include "converter/gs_engine.h"
#include "qt_app.h"
#include "shared/session/identity.h"
#include "shared/web/package_install.h"

#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Stands in for the package manager: records the command, answers `g_exit`.
std::vector<std::vector<std::string>> g_runs;
// Exit status that record_launch reports for the next package-manager run; SetUp resets it to 0
// (success), and a test sets it to 1 to make the following registration fail.
int g_exit = 0;
// Appends the full command to g_runs, so a test can count the runs and read the command, and
// returns g_exit without running anything.
int record_launch(const std::vector<std::string>& argv) {
    g_runs.push_back(argv);
    return g_exit;
}

class GsSetup : public ::testing::Test {
protected:
    conv_test::Root root;
    conv_test::AnswersUi ui;
    conv_test::UseUi use{ui};
    // Temporary directory put first on PATH, so the stub scripts written into it are found before
    // any installed program of the same name.
    trv_test::TempDir bin;
    std::string path_;
    // The Qt application must exist before any widget is made, and g_runs is cleared so each test
    // counts only its own launches.
    void SetUp() override {
        trv_test::EnsureQtApp();
        trv::Root_Init();
        g_runs.clear();
        g_exit = 0;
        trv::Package_Launcher_Set(record_launch);
        // The desktop's printer settings open at the end: a silent stand-in.
        for (const char* tool : {"system-config-printer", "xdg-open"}) {
            // Each stub is a shell script that only exits 0, made executable with mode 0755 so a
            // PATH lookup can run it.
            const std::string p = bin / tool;
            ASSERT_EQ(trv::File_Write_All(p, "#!/bin/sh\nexit 0\n"), 0);
            ::chmod(p.c_str(), 0755);
        }
        // The old PATH is kept so TearDown can put it back unchanged for later tests.
        path_ = ::getenv("PATH");
        ::setenv("PATH", (bin.str() + ":" + path_).c_str(), 1);
    }
    void TearDown() override {
        trv::Package_Launcher_Set(nullptr);
        ::setenv("PATH", path_.c_str(), 1);
    }
    // Takes the command's last argument and drops everything up to its final '/':
    // "/usr/sbin/k3621-setup-printer" gives "k3621-setup-printer". With no slash, rfind gives
    // npos, npos + 1 wraps to 0, and the whole argument is returned. argv must not be empty.
    static std::string last_word(const std::vector<std::string>& argv) {
        return argv.back().substr(argv.back().rfind('/') + 1);
    }
};

TEST_F(GsSetup, RegistersTheConvertersPrinterWhenTheInterpreterIsThere) {
    trv::Pop_GS w;
    w.Fill();
    // A result of 1 means the interpreter was found; the rest of the test needs it installed.
    ASSERT_EQ(trv::GsLocate(), 1) << "Debian's gs is installed for the tests";
    EXPECT_EQ(w.findChild<QLineEdit*>("Text1")->text().toStdString(), trv::GsPath());
    EXPECT_TRUE(w.findChild<QPushButton*>("Command_AppWiz")->isEnabled());

    QTest::mouseClick(w.findChild<QPushButton*>("Command_Setup"), Qt::LeftButton);
    EXPECT_EQ(ui.asked, std::vector<std::string>{"確認|設定済み"}) << "nothing to install for the interpreter";
    // With g_exit at 0 the single launch succeeds, so the status bar stays empty.
    ASSERT_EQ(g_runs.size(), 1u) << "no print server knows the printer yet";
    EXPECT_EQ(last_word(g_runs[0]), "k3621-setup-printer");
    EXPECT_TRUE(w.findChild<QStatusBar*>("StatusBar1")->currentMessage().isEmpty());

    // A printer that cannot be registered is reported with the way to do it by hand.
    g_exit = 1;
    ui.asked.clear();
    QTest::mouseClick(w.findChild<QPushButton*>("Command_Setup"), Qt::LeftButton);
    // The first prompt is the same confirmation; the second is the failure report, which carries
    // the command to run by hand.
    ASSERT_EQ(ui.asked.size(), 2u);
    EXPECT_NE(ui.asked[1].find("sudo k3621-setup-printer"), std::string::npos) << ui.asked[1];
}

TEST_F(GsSetup, CloseKeepsAnExistingInterpreterAndReportsAMissingOne) {
    trv::Pop_GS w;
    w.Fill();
    // Only the file's existence is checked, so a bare shebang script is enough to stand as the
    // interpreter.
    const std::string wrapper = root.path("my-gs");
    ASSERT_EQ(trv::File_Write_All(wrapper, "#!/bin/sh\n"), 0);
    w.findChild<QLineEdit*>("Text1")->setText(QString::fromStdString(wrapper));
    w.Close_Click();
    std::string kept;
    ASSERT_TRUE(trv::File_Read_Bytes(trv::Gs_Location_File(), kept));
    EXPECT_EQ(kept, wrapper);

    // A path that does not exist is refused with a prompt, and the location file keeps the last
    // accepted path.
    w.findChild<QLineEdit*>("Text1")->setText("/nowhere/gs");
    w.Close_Click();
    EXPECT_EQ(ui.asked.back(), "確認|/nowhere/gsファイルが見つかりません:");
    ASSERT_TRUE(trv::File_Read_Bytes(trv::Gs_Location_File(), kept));
    EXPECT_EQ(kept, wrapper) << "a missing program is not kept";
    // Clears the path held by GsPath() so the wrapper does not carry over into later tests.
    trv::GsPath().clear();
}

} // namespace
