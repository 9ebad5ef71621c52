// The settings window: filled from the file's own lines, saved back.
#include "converter/gui/form2.h"

#include "answers_ui.h"
#include "converter/board_link.h"
#include "netlib/loopback_http.h"
#include "conv_fixtures.h"
#include "qt_app.h"
#include "shared/codepage.h"
#include "shared/identity.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Each test starts from a fresh user folder, and the global settings are reset to defaults so no
// values leak between tests.
class SettingsWindow : public ::testing::Test {
protected:
    conv_test::Root root;
    conv_test::AnswersUi ui;
    conv_test::UseUi use{ui};
    void SetUp() override {
        trv_test::EnsureQtApp();
        trv::Root_Init();
        ASSERT_EQ(trv::Dir_Make(root.user()), 1);
        trv::Settings() = trv::ConverterSettings{};
    }
    std::string ini() const { return root.user() + "K3621.ini"; }
};

TEST_F(SettingsWindow, FillsFromTheFilesFirstLinesAndSaves) {
    // The settings are stored as lines in a fixed order, each filling its own box. The entry "XYZ"
    // is not in Combo2's list.
    const std::string lines = root.work() + "\r\n手動\r\nXYZ\r\nPB\r\n300\r\ncolor\r\nprn\r\n1\r\n1\r\nASCII\r\na@b\r\n1\r\n";
    // Written as CP932, which Fill must decode back to the Japanese entries.
    ASSERT_EQ(trv::File_Write_All(ini(), trv::Ansi_FromUtf8(lines)), 0);  // the file is CP932
    trv::Form2 f;
    f.Fill();
    EXPECT_EQ(f.windowTitle().toStdString(), "設定:" + ini());
    EXPECT_EQ(f.findChild<QComboBox*>("Combo1")->currentText(), "手動");
    // An unknown format falls back to the list's first entry.
    EXPECT_EQ(f.findChild<QComboBox*>("Combo2")->currentText(), "PDF");  // "XYZ" is no entry
    EXPECT_EQ(f.findChild<QComboBox*>("Combo3")->currentText(), "PB");
    EXPECT_EQ(f.findChild<QComboBox*>("Combo4")->currentText(), "300");
    EXPECT_EQ(f.findChild<QComboBox*>("Combo5")->currentText(), "color");
    EXPECT_EQ(f.findChild<QComboBox*>("Combo6")->currentText(), "ASCII");
    EXPECT_EQ(f.findChild<QLineEdit*>("Text2")->text(), "prn");
    EXPECT_EQ(f.findChild<QLineEdit*>("Text3")->text(), "a@b");
    EXPECT_TRUE(f.findChild<QCheckBox*>("Auto_Conv_Check")->isChecked());
    EXPECT_EQ(f.findChild<QLineEdit*>("Text1_0")->text().toStdString(), root.work());
    EXPECT_EQ(f.findChild<QPushButton*>("Command4")->text(), "登録");

    f.findChild<QComboBox*>("Combo2")->setCurrentText("TIF");
    f.findChild<QComboBox*>("Combo4")->setCurrentText("400");
    f.findChild<QLineEdit*>("Text2")->setText("Other");
    // Command2 saves. Reloading the file shows the edited fields changed and the untouched ones
    // kept.
    QTest::mouseClick(f.findChild<QPushButton*>("Command2"), Qt::LeftButton);
    trv::ConverterSettings back;
    ASSERT_EQ(trv::LoadSettings(back, ini()), 1);
    EXPECT_EQ(back.OutputFormat, "TIF");
    EXPECT_EQ(back.Resolution, "400");
    EXPECT_EQ(back.OutputPrinter, "Other");
    EXPECT_EQ(back.NameMode, "手動");
    // The board switch is saved as 0 even though nothing turned it off here.
    EXPECT_EQ(back.WfMain, 0);
    // Saving also updates the global settings, not only the file.
    EXPECT_EQ(trv::Settings().OutputFormat, "TIF");
}

TEST_F(SettingsWindow, WithoutAFileTheFirstEntriesAndTheDefaultFolder) {
    trv::Form2 f;
    f.Fill();
    EXPECT_EQ(f.findChild<QComboBox*>("Combo2")->currentText(), "PDF");
    // With no settings file, the work folder defaults to PdfWriter/ under the user folder.
    EXPECT_EQ(f.findChild<QLineEdit*>("Text1_0")->text().toStdString(), root.user() + "PdfWriter/");
    // Filling the window creates that default folder.
    EXPECT_TRUE(trv::Dir_Exist(root.user() + "PdfWriter/"));
}

// The workflow board's frame: not shown, filled from the settings, saved
// with the board turned off, the login test with the values in the boxes.
class BoardFrame : public SettingsWindow {
protected:
    std::unique_ptr<trv::Form2> f;
    // The board values are put into the global settings before Fill, so every box below comes from
    // them.
    void SetUp() override {
        SettingsWindow::SetUp();
        f = std::make_unique<trv::Form2>();
        trv::ConverterSettings& s = trv::Settings();
        s.WfCgi = "https://wf.example.test/cgi-bin/wf_main.cgi";
        s.WfUser = "yamada";
        s.WfPasswd = "秘密";
        s.BbsType = "MAL";
        s.BbsId = "FAX_YYYY";
        s.BbsPosition = "最下";
        s.BbsName = "AAA";
        s.WfMain = 1;
        f->Fill();
    }
    template <class T>
    T* child(const char* name) {
        // Reports a missing object by its name as a test failure instead of failing silently.
        T* c = f->findChild<T*>(name);
        EXPECT_NE(c, nullptr) << name;
        return c;
    }
    std::string status() { return child<QStatusBar>("StatusBar1")->currentMessage().toStdString(); }
};

std::vector<std::string> g_opened;
// Stands in for the board opener and records each address instead of opening it.
int record_open(const std::string& address) {
    g_opened.push_back(address);
    return 1;
}

TEST_F(BoardFrame, HoldsTheBoardSettingsUnseenAndSavingTurnsTheBoardOff) {
    f->show();
    // The board frame stays hidden even while the window is shown.
    EXPECT_FALSE(child<QGroupBox>("Frame1")->isVisible());
    f->hide();
    EXPECT_TRUE(child<QCheckBox>("Check_WF_main")->isChecked());
    EXPECT_EQ(child<QLineEdit>("Text1_5")->text(), "https://wf.example.test/cgi-bin/wf_main.cgi");
    EXPECT_EQ(child<QLineEdit>("Text1_6")->text(), "yamada");
    EXPECT_EQ(child<QLineEdit>("Text1_7")->text(), "秘密");
    EXPECT_EQ(child<QLineEdit>("Text1_7")->echoMode(), QLineEdit::Password);
    EXPECT_EQ(child<QComboBox>("Combo_BBS_Type_0")->currentText(), "MAL");
    EXPECT_EQ(child<QComboBox>("Combo_BBS_POSITION_0")->currentText(), "最下");
    EXPECT_EQ(child<QComboBox>("Combo_BBS_ID_0")->currentText(), "FAX_YYYY");
    EXPECT_EQ(child<QLineEdit>("Text1_1")->text(), "AAA");

    // A board ID of the user's own, typed into the list.
    child<QComboBox>("Combo_BBS_ID_0")->setCurrentText("07_YYYY");
    child<QComboBox>("Combo_BBS_Type_0")->setCurrentText("FAQ");
    child<QLineEdit>("Text1_6")->setText("yamada taro");
    // The board ID is typed in freely, not picked from the list. It is then saved with the other
    // edited boxes.
    QTest::mouseClick(child<QPushButton>("Command2"), Qt::LeftButton);
    trv::ConverterSettings back;
    ASSERT_EQ(trv::LoadSettings(back, ini()), 1);
    EXPECT_EQ(back.WfMain, 0) << "the board is reached only through a file that holds 1";
    EXPECT_EQ(trv::Settings().WfMain, 0);
    EXPECT_EQ(back.BbsId, "07_YYYY");
    EXPECT_EQ(back.BbsType, "FAQ");
    EXPECT_EQ(back.WfUser, "yamada taro");
    EXPECT_EQ(back.WfPasswd, "秘密");
    std::string file;
    ASSERT_TRUE(trv::File_Read_Bytes(ini(), file));
    // The password's CP932 bytes must not appear in the file; they are stored enciphered.
    EXPECT_EQ(file.find(trv::Ansi_FromUtf8("秘密")), std::string::npos) << "the password is stored enciphered";
}

TEST_F(BoardFrame, LoginTestPostsTheBoxesAndShowsTheAnswer) {
    // A local server answers every request with 200 and a CP932 body, which the window must decode
    // for its status line.
    trv_test::LoopbackHttp server([](const trv_test::HttpRequest&) {
        return trv_test::HttpReply{200, trv::Ansi_FromUtf8("認証OK yamada taro")};
    });
    child<QLineEdit>("Text1_5")->setText(QString::fromStdString(server.Url("/cgi-bin/wf_main.cgi")));
    child<QLineEdit>("Text1_6")->setText("yamada taro");
    QTest::mouseClick(child<QPushButton>("Command6"), Qt::LeftButton);
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].line(), "POST /cgi-bin/wf_main.cgi/login2 HTTP/1.1");
    // The body is built from the user name in its box and the password box's value, not from the
    // saved settings.
    EXPECT_EQ(requests[0].body, trv::Board_Login_Body("yamada taro", "秘密")) << "the boxes, not the saved values";
    EXPECT_EQ(status(), "認証OK yamada taro");
    ASSERT_FALSE(ui.asked.empty());
    EXPECT_EQ(ui.asked.back(), "確認|認証OK yamada taro");
    // The global user name keeps its original value: the test login saves nothing.
    EXPECT_EQ(trv::Settings().WfUser, "yamada") << "a login test saves nothing";

    // Plain http to another machine would carry the password in the clear: nothing is sent.
    child<QLineEdit>("Text1_5")->setText("http://wf.example.test/cgi-bin/wf_main.cgi");
    QTest::mouseClick(child<QPushButton>("Command6"), Qt::LeftButton);
    EXPECT_EQ(server.Requests().size(), 1u);
    EXPECT_NE(status().find("https"), std::string::npos) << status();

    // An unreachable board is reported, not shown as an empty answer.
    child<QLineEdit>("Text1_5")->setText("http://127.0.0.1:1/cgi-bin/wf_main.cgi");
    QTest::mouseClick(child<QPushButton>("Command6"), Qt::LeftButton);
    EXPECT_EQ(status().rfind("認証の送信に失敗しました", 0), 0u) << status();
}

TEST_F(BoardFrame, OpenShowsTheIndexOfTheAddressInTheBox) {
    g_opened.clear();
    trv::Board_Opener_Set(record_open);
    // The surrounding spaces are trimmed before "/index" is appended.
    child<QLineEdit>("Text1_5")->setText(" https://other.example.test/wf.cgi ");
    QTest::mouseClick(child<QPushButton>("Command7"), Qt::LeftButton);
    // Restored right after the click so later tests use the default opener.
    trv::Board_Opener_Set(nullptr);
    EXPECT_EQ(g_opened, std::vector<std::string>{"https://other.example.test/wf.cgi/index"});
}

} // namespace
