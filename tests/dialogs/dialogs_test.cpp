// The shared dialogs on real widgets; modal windows are answered from the
// event loop they run, and countdowns are driven tick by tick.
#include "shared/dialogs/forms.h"
#include "shared/dialogs/pop_input.h"
#include "shared/dialogs/pop_msg.h"
#include "shared/dialogs/pop_pwd.h"
#include "shared/dialogs/pop_txt.h"
#include "shared/dialogs/pop_yesno.h"
#include "shared/fileops.h"
#include "shared/records.h"
#include "qt_app.h"
#include "test_util.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Runs `act` once the next modal window's event loop is running.
void when_shown(std::function<void()> act) { QTimer::singleShot(0, qApp, std::move(act)); }

// Ensures a QApplication exists before any widget is built.
class Dialogs : public ::testing::Test {
protected:
    void SetUp() override { trv_test::EnsureQtApp(); }
};

TEST_F(Dialogs, YesNoCountdownReturnsThePresetAfterSecondsPlusOneTicks) {
    struct Case {
        const char* preset;
        const char* answer;
    };
    // With 5 seconds the caption counts 4 down to -1, six ticks in all. The box then closes with
    // the preset, and an empty preset or "OK" gives "YES".
    for (const Case c : {Case{"NO", "NO"}, Case{"", "YES"}, Case{"OK", "YES"}}) {
        trv::POP_YESNO box;
        QStringList captions;
        when_shown([&] {
            // At most six ticks, so a box that never closes cannot keep the loop going.
            for (int i = 0; i < 6 && box.isVisible(); ++i) {
                box.Tick();
                captions << box.windowTitle();
            }
        });
        EXPECT_EQ(box.Main(nullptr, "続けますか", c.preset, 5, true), c.answer) << c.preset;
        EXPECT_EQ(captions, QStringList({"4", "3", "2", "1", "0", "-1"}));
    }
}

TEST_F(Dialogs, YesNoKeysAndButtons) {
    const std::pair<Qt::Key, const char*> keys[] = {{Qt::Key_Y, "YES"}, {Qt::Key_N, "NO"}};
    for (const auto& [key, answer] : keys) {
        trv::POP_YESNO box;
        // The key is copied into the lambda because a structured binding cannot be captured by
        // name before C++20.
        when_shown([&, key = key] { QTest::keyClick(&box, key); });
        EXPECT_EQ(box.Main(nullptr, "q", "NO", 0, true), answer);
    }
    trv::POP_YESNO box;
    // The button named "X" returns its own name instead of YES or NO.
    when_shown([&] { box.findChild<QPushButton*>("X")->click(); });
    EXPECT_EQ(box.Main(nullptr, "q", "YES", 0, true), "X");
}

TEST_F(Dialogs, InputEscGivesBackTheOpeningTextEnterTheTyped) {
    {
        trv::Pop_Input in;
        std::string text = "old";
        when_shown([&] {
            auto* box = in.findChild<QLineEdit*>("Text1");
            box->setText("typed");
            QTest::keyClick(box, Qt::Key_Escape);
        });
        // Escape throws away the typed text and returns the opening text, with answer "NG". The
        // second argument becomes the window title.
        EXPECT_EQ(in.Main("名前", "ファイル名の変更", text, false, false, false, true), "old");
        EXPECT_EQ(text, "old");
        EXPECT_EQ(in.Answer(), "NG");
        EXPECT_EQ(in.windowTitle(), "ファイル名の変更");
    }
    {
        trv::Pop_Input in;
        std::string text = "old";
        when_shown([&] {
            auto* box = in.findChild<QLineEdit*>("Text1");
            box->setText("new");
            QTest::keyClick(box, Qt::Key_Return);
        });
        EXPECT_EQ(in.Main("", "t", text, false, false, false, true), "new");
        EXPECT_EQ(in.Answer(), "OK");
    }
    {
        // Pressing クリア and then 実行 returns the cleared, empty text.
        trv::Pop_InputBox in;
        std::string text = "a";
        when_shown([&] {
            in.findChild<QPushButton*>("クリア")->click();
            in.findChild<QPushButton*>("実行")->click();
        });
        EXPECT_EQ(in.Main("", "t", text, false, false, false, true), "");
    }
}

TEST_F(Dialogs, PasswordCheckIgnoresLetterCaseAndCancelGivesFalse) {
    trv::Pop_PWD pwd;
    when_shown([&] {
        pwd.findChild<QLineEdit*>("Text1")->setText("SeCrEt");
        pwd.findChild<QPushButton*>("実行")->click();
    });
    // The typed "SeCrEt" matches "secret" because the check ignores letter case.
    EXPECT_TRUE(pwd.Main_Check("secret", true, "パスワード", true));

    std::string entry = "x";
    when_shown([&] { pwd.findChild<QPushButton*>("キャンセル")->click(); });
    // The same dialog is reused. Cancel returns false and empties the caller's entry.
    EXPECT_FALSE(pwd.Main(entry, true, "パスワード", true));
    EXPECT_EQ(entry, "");
}

TEST_F(Dialogs, TextWindowCreatesAMissingFileWithTheText) {
    trv_test::TempDir dir;
    const std::string file = dir / "memo.txt";
    trv::Pop_txt t;
    std::string text = "一行目";
    when_shown([&] {
        // Closing through the window frame is ignored; only the 戻る button ends the dialog.
        t.close();  // the close box is refused
        EXPECT_TRUE(t.isVisible());
        t.findChild<QPushButton*>("戻る")->click();
    });
    // The file did not exist before, so Main creates it with the text.
    EXPECT_TRUE(t.Main(text, file, "メモ", true, false, true));
    std::string back;
    ASSERT_EQ(trv::FileLoad_Buf(back, file), 0);
    EXPECT_EQ(back, "一行目");
}

TEST_F(Dialogs, TimedMessageClosesOnItsLastTick) {
    trv::Pop_msg m;
    QStringList captions;
    when_shown([&] {
        while (m.isVisible()) {
            m.Tick();
            captions << m.windowTitle();
        }
    });
    m.Main("clip /a.PDF", 3, true, "確認");
    // Three seconds give captions "2", "1", "1": the last tick closes the box without lowering the
    // count again.
    EXPECT_EQ(captions, QStringList({"2", "1", "1"}));
    EXPECT_FALSE(m.isVisible());
}

TEST_F(Dialogs, ComboSelectTakesTheEqualEntryElseTheFirst) {
    QComboBox c;
    c.addItems({"PDF", "TIF"});
    // An equal entry is selected; otherwise the first entry is. An editable box takes the text as
    // typed.
    trv::Combo_Select(&c, "TIF");
    EXPECT_EQ(c.currentText(), "TIF");
    trv::Combo_Select(&c, "XYZ");
    EXPECT_EQ(c.currentText(), "PDF");
    c.setEditable(true);
    trv::Combo_Select(&c, "XYZ");
    EXPECT_EQ(c.currentText(), "XYZ");
}

} // namespace

#include "shared/dialogs/pop_uid.h"
#include "shared/identity.h"
#include "shared/ui.h"

namespace {

// Questions of the registration form answered without a window.
class NoUi : public trv::UiPort {
public:
    // Holds each message text in the order asked. Every question is answered No, and every input
    // or file dialog is refused.
    std::vector<std::string> asked;
    trv::Answer Message(const std::string& text, const std::string&, trv::Buttons, trv::Icon, trv::Answer) override {
        asked.push_back(text);
        return trv::Answer::No;
    }
    bool Input(const std::string&, const std::string&, std::string&, bool) override { return false; }
    bool SaveFileName(const std::string&, const std::string&, std::string&) override { return false; }
    [[nodiscard]] bool Interactive() const override { return true; }
};

TEST_F(Dialogs, RegistrationFormRefusesAnEmptyIdAndSavesTheFields) {
    trv_test::TempDir root;
    ::setenv("TRV_ROOT", root.str().c_str(), 1);
    trv::Root_Init();
    NoUi ui;
    trv::Ui_Set(&ui);
    trv::pop_uid form;
    when_shown([&] {
        auto* id = form.findChild<QLineEdit*>("id");
        id->clear();
        // An empty id makes Save return 0 and ask exactly one question, the one checked below.
        EXPECT_EQ(form.Save(), 0);
        // The box keeps three characters, so "0123" is stored as "012".
        QTest::keyClicks(id, "0123");  // the box takes three characters
        form.findChild<QLineEdit*>("full_name")->setText("山田");
        form.findChild<QLineEdit*>("wf_pwd")->setText("pw");
        EXPECT_EQ(form.Save(), 1);
        form.findChild<QPushButton*>("閉")->click();
    });
    form.Main("aaa");
    // The default UI is restored before the checks, so a failed check cannot leave NoUi installed.
    trv::Ui_Set(nullptr);
    EXPECT_EQ(form.Msg(), "");
    ASSERT_EQ(ui.asked.size(), 1u);
    EXPECT_EQ(ui.asked[0], "ＩＤを入れてください");
    trv::Identity who;
    trv::Uid_Load_ini(who);
    // Uid_Load_ini reads back the file that Save wrote under the temporary root.
    EXPECT_EQ(who.id, "012");
    EXPECT_EQ(who.full_name, "山田");
    EXPECT_EQ(who.wf_pwd, "pw");
    std::string raw;
    ASSERT_TRUE(trv::File_Read_Bytes(trv::Uid_Path(), raw));
    EXPECT_EQ(raw.find("\r\npw\r\n"), std::string::npos);  // the board password is never stored in clear
    ::unsetenv("TRV_ROOT");
}

} // namespace
