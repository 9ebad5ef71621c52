// The SMTP settings window: every control from K3614_MAIL.INI, the save
// with its warnings, the password mask and the login check.
#include "mailer/gui/mapi_form.h"

#include "answers_ui.h"
#include "mailer/bsmtp_send.h"
#include "mailer/mail_lists.h"
#include "mailer_env.h"
#include "qt_app.h"
#include "shared/base/codepage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QApplication>
#include <deque>
#include <QClipboard>
#include <QTest>
#include <QTimer>

namespace {

using trv_test::Slurp;

class SmtpWindow : public mail_test::MailerEnv {
protected:
    void SetUp() override {
        MailerEnv::SetUp();
        trv_test::EnsureQtApp();
    }
    template <class W>
    W* c(trv::MAPI& f, const char* name) {
        // A missing control fails the test without stopping it, and the message names the control.
        W* w = f.findChild<W*>(name);
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    conv_test::AnswersUi ui;
    conv_test::UseUi use{ui};
};

TEST_F(SmtpWindow, FillsEveryControlAndSavesTheFileBack) {
    // Every field is set and saved first, so saved holds the exact bytes the window's own save
    // must reproduce.
    trv::MailSettings& s = trv::Bsmtp();
    s.interval = "10";
    s.pop_server = "pop.example.jp";
    s.smtp_server = "smtp.example.jp";
    s.agent = "agent@example.jp";
    s.password = "secret";
    s.port = "25";
    s.kept9 = "nine";
    s.kept12 = "twelve";
    s.pop_keep = 1;
    s.support_address = "help@example.jp";
    s.agent_receive = 1;
    s.permission = 1;
    s.wakeup_time = "07:00";
    s.auth = "POP";
    s.signature_on = 1;
    s.signature = "--\r\n署名";
    // The save must succeed before the window reads the file.
    ASSERT_EQ(trv::BSMTP_INI_SAVE(), 1);
    const std::string saved = Slurp(trv::Bsmtp_Ini_Path());

    trv::MAPI f;
    f.Fill();
    EXPECT_EQ(f.windowTitle().toStdString(), "MAPI-" + dir.str() + "K3614_MAIL.INI");
    EXPECT_EQ(c<QComboBox>(f, "Combo_Interval")->currentText(), "10");
    EXPECT_EQ(c<QLineEdit>(f, "Text_Pop")->text(), "pop.example.jp");
    // The box holds the password in clear text, but shows it masked.
    EXPECT_EQ(c<QLineEdit>(f, "Text_Pwd")->text(), "secret");
    EXPECT_EQ(c<QLineEdit>(f, "Text_Pwd")->echoMode(), QLineEdit::Password);
    EXPECT_FALSE(c<QLineEdit>(f, "Text_Pwd2")->isEnabled());
    EXPECT_EQ(c<QComboBox>(f, "Combo_Auth")->currentText(), "POP");
    EXPECT_FALSE(c<QComboBox>(f, "Combo_Auth")->isEditable());
    // The CRLF of the signature appears as a single line break.
    EXPECT_EQ(c<QPlainTextEdit>(f, "Text_Signature")->toPlainText(), "--\n署名");
    EXPECT_TRUE(c<QCheckBox>(f, "Check_Signature")->isChecked());
    EXPECT_TRUE(c<QCheckBox>(f, "Check_Permission")->isChecked());
    // Shown, not in use here.
    for (const char* off : {"Check_PopKeep", "Check_Bcc", "Check_Outlook", "Command_Start", "Check_Fault"}) {
        EXPECT_FALSE(f.findChild<QWidget*>(off)->isEnabled()) << off;
    }
    // pop_keep was saved as 1, yet its box shows unchecked.
    EXPECT_FALSE(c<QCheckBox>(f, "Check_PopKeep")->isChecked());
    EXPECT_FALSE(c<QGroupBox>(f, "Frame_Call")->isEnabled());
    EXPECT_EQ(c<QGroupBox>(f, "Frame_Call")->title(), "[ 障害支援コール ]");
    EXPECT_TRUE(c<QCheckBox>(f, "Check_AgentRcv")->isEnabled());
    EXPECT_TRUE(c<QCheckBox>(f, "Check_AgentRcv")->isChecked());

    // Saved unchanged, only the POP keep option (shown off) differs.
    QTest::mouseClick(c<QPushButton>(f, "Command_Save"), Qt::LeftButton);
    std::string expected = saved;
    const std::string on_line = "\r\n0\r\n1\r\nhelp@example.jp";
    ASSERT_NE(expected.find(on_line), std::string::npos);
    expected.replace(expected.find(on_line), on_line.size(), "\r\n0\r\n0\r\nhelp@example.jp");
    EXPECT_EQ(Slurp(trv::Bsmtp_Ini_Path()), expected);
    // An unchanged save shows no message.
    EXPECT_TRUE(ui.asked.empty());
}

TEST_F(SmtpWindow, SaveWarnsOfServerNamesBeginningWithADigit) {
    trv::MAPI f;
    f.Fill();
    c<QLineEdit>(f, "Text_Pop")->setText("1pop.example.jp");
    c<QLineEdit>(f, "Text_Smtp")->setText("2smtp.example.jp");
    c<QPlainTextEdit>(f, "Text_Signature")->setPlainText("一\n二\n三");
    c<QCheckBox>(f, "Check_Signature")->setChecked(true);
    QTest::mouseClick(c<QPushButton>(f, "Command_Save"), Qt::LeftButton);
    // Each server name starting with a digit asks once, POP first and then SMTP, and the save
    // still goes through.
    EXPECT_EQ(ui.asked, (std::vector<std::string>{"確認|POP 先頭が数値のドメイン名は、動作しない場合があります",
                                                  "確認|SMTP 先頭が数値のドメイン名は、動作しない場合があります"}));
    ASSERT_EQ(trv::BSMTP_INI_LOAD(), 1);
    EXPECT_EQ(trv::Bsmtp().pop_server, "1pop.example.jp");
    // Line breaks in the signature are saved as CRLF.
    EXPECT_EQ(trv::Bsmtp().signature, "一\r\n二\r\n三");
    // With no choice made in the window, auth is "SMTP".
    EXPECT_EQ(trv::Bsmtp().auth, "SMTP");
    const std::string file = trv::Ansi_ToUtf8(Slurp(trv::Bsmtp_Ini_Path()));
    const std::string tail = "\r\n1\r\n一\r\n二\r\n三";  // the signature option, then the text without a last break
    EXPECT_EQ(file.substr(file.size() - tail.size()), tail);
}

// The word is asked for in the password window: masked, with "実行",
// "クリア" and "キャンセル" only, and nothing typed there reaches the clipboard.
TEST_F(SmtpWindow, PasswordShowsOnlyAfterTheUnmaskWordTypedInThePasswordWindow) {
    ::setenv("TRV_MAIL_UNMASK_WORD", "open sesame", 1);
    trv::MAPI f;
    f.Fill();
    auto* pwd = c<QLineEdit>(f, "Text_Pwd");
    QGuiApplication::clipboard()->setText("before");
    std::vector<std::string> seen;
    // Each time the password window shows (its box empty), types the next
    // word, tries to copy and cut it, and presses the step's button.
    std::deque<std::pair<const char*, const char*>> steps;
    // The password window is modal inside Pwd_DoubleClick, so a 10 ms poll acts on it. It only
    // acts when steps remain and a visible modal window has an empty Text1, so each showing is
    // handled once.
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* w = QApplication::activeModalWidget();
        auto* box = w ? w->findChild<QLineEdit*>("Text1") : nullptr;
        if (steps.empty() || !box || !w->isVisible() || !box->text().isEmpty()) return;
        const auto [word, button] = steps.front();
        steps.pop_front();
        seen.push_back(w->objectName().toStdString() + "|" + w->windowTitle().toStdString());
        QStringList captions;
        for (auto* b : w->findChildren<QPushButton*>()) captions << b->text();
        EXPECT_EQ(captions, QStringList({"実行", "クリア", "キャンセル"}));
        EXPECT_EQ(box->echoMode(), QLineEdit::Password);
        QTest::keyClicks(box, word);
        box->selectAll();
        QTest::keyClick(box, Qt::Key_C, Qt::ControlModifier);
        box->copy();
        QTest::keyClick(box, Qt::Key_X, Qt::ControlModifier);  // removes the word, copies nothing
        EXPECT_EQ(QGuiApplication::clipboard()->text(), "before");
        // The cut left the box empty, so the word is set again before the button is pressed.
        box->setText(word);
        w->findChild<QPushButton*>(button)->click();
    });
    poll.start();
    auto type = [&](const char* word, const char* button) { steps.emplace_back(word, button); };
    // A wrong word is told (with OK, as the mail sender says it) and asked again; cancelling keeps the mask.
    type("wrong", "実行");
    type("x", "キャンセル");
    // The wrong word shows a message and the window appears again. Cancelling it leaves the
    // password masked.
    f.Pwd_DoubleClick();
    EXPECT_EQ(pwd->echoMode(), QLineEdit::Password);
    EXPECT_EQ(seen, (std::vector<std::string>{"Pop_PWD|パスワード", "Pop_PWD|パスワード"}));
    EXPECT_EQ(ui.asked, std::vector<std::string>{"確認|パスワードが違います!"});

    // The word matches although its case differs from TRV_MAIL_UNMASK_WORD.
    type("OPEN SESAME", "実行");
    f.Pwd_DoubleClick();
    EXPECT_EQ(pwd->echoMode(), QLineEdit::Normal);
    f.Pwd_DoubleClick();  // masked again without asking
    EXPECT_EQ(pwd->echoMode(), QLineEdit::Password);
    // Only the unmasking step showed the window again; masking did not.
    EXPECT_EQ(seen.size(), 3u);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "before");
    ::unsetenv("TRV_MAIL_UNMASK_WORD");
}

TEST_F(SmtpWindow, LoginCheckAndFolderChoice) {
    trv::MAPI f;
    f.Fill();
    c<QLineEdit>(f, "Text_Agent")->setText("agent");
    // An agent without "@" is rejected with a message before any connection is made.
    f.Auth_Click();
    ASSERT_EQ(ui.asked.size(), 1u);
    EXPECT_EQ(ui.asked[0], "確認|Agent Addressに @ アドレスを入れてください");

    // A POP server that is not there: the last POP error is shown.
    c<QLineEdit>(f, "Text_Agent")->setText("agent@example.jp");
    // Nothing answers on this port, so the POP check fails.
    c<QLineEdit>(f, "Text_Pop")->setText("127.0.0.1:" + QString::number(trv_test::Closed_Port()));
    f.Auth_Click();
    ASSERT_EQ(ui.asked.size(), 2u);
    EXPECT_NE(ui.asked[1], "確認|OK");
    EXPECT_EQ(ui.asked[1], "確認|" + trv::POP_Last_Error());

    // This is the answer the folder dialog returns.
    ui.texts.push_back(dir / "spool/");
    f.Folder_Click();
    EXPECT_EQ(c<QLineEdit>(f, "Text_Folder")->text().toStdString(), dir / "spool/");
}

TEST_F(SmtpWindow, ListEditorsWorkOnTheListsAndTheNewListIsInForce) {
    trv::Bsmtp().permission = 1;
    std::ofstream(dir / "MAIL.OK") << "old@x.jp\r\n";
    std::string note;
    // With permission on, an address not in MAIL.OK gives 0.
    ASSERT_EQ(trv::Mail_Allow_Chk("new@x.jp", note), 0);
    trv::MAPI f;
    std::string title, shown;
    // The editor is modal: the user types the new list, saves and goes back.
    QTimer::singleShot(0, [&] {
        QWidget* editor = QApplication::activeModalWidget();
        ASSERT_NE(editor, nullptr);
        title = editor->windowTitle().toStdString();
        auto* box = editor->findChild<QPlainTextEdit*>("Text1");
        shown = box->toPlainText().toStdString();
        box->setPlainText("new@x.jp");
        editor->findChild<QPushButton*>("保存")->click();
        editor->findChild<QPushButton*>("戻る")->click();
    });
    // List_Click(true) opens the editor for the allowed addresses. The timer code types into it
    // and saves while it runs.
    f.List_Click(true);
    EXPECT_EQ(title, "許可メールアドレス");
    EXPECT_EQ(shown, "old@x.jp\n");
    // permission is set again, so the check below applies the list.
    trv::Bsmtp().permission = 1;
    // The saved list is in force at once, without loading the settings again.
    EXPECT_EQ(trv::Mail_Allow_Chk("new@x.jp", note), 1) << Slurp(dir / "MAIL.OK");
}

} // namespace
