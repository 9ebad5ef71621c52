// The mail program window "MAPI 送信": filled from K3614.ini, saved back.
#include "mailer/gui/form1.h"

#include "answers_ui.h"
#include "mailer/mail_job.h"
#include "mailer_env.h"
#include "qt_app.h"
#include "shared/base/codepage.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QApplication>
#include <QTest>
#include <QTimer>
#include <sys/stat.h>

namespace {

using trv_test::Slurp;

class MailProgramWindow : public mail_test::MailerEnv {
protected:
    // A Qt application must exist before any widget is built.
    void SetUp() override {
        MailerEnv::SetUp();
        trv_test::EnsureQtApp();
    }
    // While use lives, dialogs go to ui. The strings in ui.texts answer the file dialogs in order,
    // and ui.asked records each message shown as "title|text".
    conv_test::AnswersUi ui;
    conv_test::UseUi use{ui};
};

TEST_F(MailProgramWindow, FillsFromTheFileAndSavesItBack) {
    // K3614.ini is in the ANSI code page, one CRLF line for each of Combo1, Text1, Text2 and
    // Text3.
    std::ofstream(dir / "K3614.ini", std::ios::binary)
        << trv::Ansi_FromUtf8("EXE\r\n/usr/bin/mail prog\r\n写し@x.jp\r\nbcc@x.jp\r\n");
    trv::Form1 f;
    f.Fill();
    EXPECT_EQ(f.windowTitle(), "MAPI 送信");
    auto* choice = f.findChild<QComboBox*>("Combo1");
    ASSERT_EQ(choice->count(), 3);
    // There are exactly three choices, and the box is not editable.
    EXPECT_EQ(choice->itemText(0) + choice->itemText(1) + choice->itemText(2), "EXPRESSOUTLOOKEXE");
    EXPECT_FALSE(choice->isEditable());
    EXPECT_EQ(choice->currentText(), "EXE");
    EXPECT_EQ(f.findChild<QLineEdit*>("Text1")->text(), "/usr/bin/mail prog");
    EXPECT_EQ(f.findChild<QLineEdit*>("Text2")->text(), "写し@x.jp");
    EXPECT_EQ(f.findChild<QLineEdit*>("Text3")->text(), "bcc@x.jp");

    choice->setCurrentText("OUTLOOK");
    f.findChild<QLineEdit*>("Text3")->clear();
    // This is the answer the next file dialog returns.
    ui.texts.push_back("/opt/client/bin/mailer");
    f.Exe_Click();  // " Mail .EXE *"
    EXPECT_EQ(f.findChild<QLineEdit*>("Text1")->text(), "/opt/client/bin/mailer");
    // Command1 writes the four lines back in the ANSI code page, the cleared Text3 as an empty
    // line, with mode 0600.
    QTest::mouseClick(f.findChild<QPushButton*>("Command1"), Qt::LeftButton);
    EXPECT_EQ(Slurp(dir / "K3614.ini"), trv::Ansi_FromUtf8("OUTLOOK\r\n/opt/client/bin/mailer\r\n写し@x.jp\r\n\r\n"));
    struct stat st {};
    ASSERT_EQ(::stat((dir / "K3614.ini").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    ui.texts.push_back("");  // a cancelled file dialog keeps the path
    f.Exe_Click();
    EXPECT_EQ(f.findChild<QLineEdit*>("Text1")->text(), "/opt/client/bin/mailer");
}

TEST_F(MailProgramWindow, WithoutAFileTheFirstChoiceAndTheMenus) {
    trv::Form1 f;
    f.Fill();
    // With no K3614.ini, the first choice is selected and the path is empty.
    EXPECT_EQ(f.findChild<QComboBox*>("Combo1")->currentText(), "EXPRESS");
    EXPECT_EQ(f.findChild<QLineEdit*>("Text1")->text(), "");
    QStringList menus;
    for (QAction* a : f.findChild<QMenuBar*>()->actions()) menus << a->text();
    EXPECT_EQ(menus, (QStringList{"SMTP 設定", "ﾍﾙﾌﾟ"}));
    // "終了" closes the window (the program then ends).
    f.show();
    // Command2 hides the window.
    QTest::mouseClick(f.findChild<QPushButton*>("Command2"), Qt::LeftButton);
    EXPECT_FALSE(f.isVisible());
}

TEST_F(MailProgramWindow, MenuOpensTheSmtpSettingsWindow) {
    // The SMTP settings are saved first so the window has a server to show.
    trv::Bsmtp().smtp_server = "smtp.example.jp";
    ASSERT_EQ(trv::BSMTP_INI_SAVE(), 1);
    trv::Form1 f;
    f.Fill();
    std::string title, server;
    // The settings window runs modally inside trigger(). A zero timer runs this code once that
    // window is active, and clicking close lets trigger() return.
    QTimer::singleShot(0, [&] {
        QWidget* smtp = QApplication::activeModalWidget();
        ASSERT_NE(smtp, nullptr);
        title = smtp->windowTitle().toStdString();
        server = smtp->findChild<QLineEdit*>("Text_Smtp")->text().toStdString();
        smtp->findChild<QPushButton*>("Command_Close")->click();  // "閉"
    });
    f.findChild<QMenuBar*>()->actions().at(0)->trigger();
    // The title is "MAPI-" followed by the settings file path.
    EXPECT_EQ(title, "MAPI-" + dir.str() + "K3614_MAIL.INI");
    EXPECT_EQ(server, "smtp.example.jp");
}

// "ﾍﾙﾌﾟ": the mail sender's own about window, with its desktop and start-up
// menus and without the update.
TEST_F(MailProgramWindow, HelpOpensTheMailSendersAboutWindow) {
    trv::Form1 f;
    f.Fill();
    QStringList menus;
    std::string title;
    // As above, the about window is modal, so its checks run from the event loop.
    QTimer::singleShot(0, [&] {
        QWidget* about = QApplication::activeModalWidget();
        ASSERT_NE(about, nullptr);
        title = about->windowTitle().toStdString();
        for (QAction* a : about->findChild<QMenuBar*>()->actions()) menus << a->text();
        // findChild without a name takes the first push button of the window.
        about->findChild<QPushButton*>()->click();  // "戻る"
    });
    f.findChild<QMenuBar*>()->actions().at(1)->trigger();
    EXPECT_EQ(title, "ソフトウェア情報");
    EXPECT_TRUE(menus.contains("【ﾃﾞｽｸﾄｯﾌﾟ】") && menus.contains("【ｽﾀｰﾄｱｯﾌﾟ】")) << menus.join(",").toStdString();
    EXPECT_FALSE(menus.contains("exe 更新"));
}

} // namespace
