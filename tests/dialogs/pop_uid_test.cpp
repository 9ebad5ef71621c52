// The registration form "個人ＩＤ登録".
#include "shared/dialogs/pop_uid.h"
#include "shared/identity.h"
#include "shared/ui.h"

#include "dialog_fixture.h"
#include "shared/fileops.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <vector>

namespace {

// Questions of the registration form answered without a window.
class NoUi : public trv::UiPort {
public:
    // Each message text is kept in order, so the test can count how often the form asked and read
    // what it said.
    std::vector<std::string> asked;
    trv::Answer Message(const std::string& text, const std::string&, trv::Buttons, trv::Icon, trv::Answer) override {
        asked.push_back(text);
        // Every message is answered No, while the text input and the save dialog both report
        // cancel; Interactive returns true.
        return trv::Answer::No;
    }
    bool Input(const std::string&, const std::string&, std::string&, trv::InputMode) override { return false; }
    bool SaveFileName(const std::string&, const std::string&, const std::string&, std::string&) override {
        return false;
    }
    [[nodiscard]] bool Interactive() const override { return true; }
};

TEST_F(Dialogs, RegistrationFormRefusesAnEmptyIdAndSavesTheFields) {
    trv_test::TempDir root;
    ::setenv("TRV_ROOT", root.str().c_str(), 1);
    // TRV_ROOT is set before Root_Init, so the saved fields land in the temporary directory and
    // not under a real root.
    trv::Root_Init();
    NoUi ui;
    trv::Ui_Set(&ui);
    trv::pop_uid form;
    when_shown([&] {
        auto* id = form.findChild<QLineEdit*>("id");
        id->clear();
        // With the ID box empty, Save returns 0 and shows the single message that is checked after
        // Main returns.
        EXPECT_EQ(form.Save(), 0);
        // keyClicks types key by key, so the box's length limit applies: "0123" is read back below
        // as "012".
        QTest::keyClicks(id, "0123");  // the box takes three characters
        form.findChild<QLineEdit*>("full_name")->setText("山田");
        form.findChild<QLineEdit*>("wf_pwd")->setText("pw");
        EXPECT_EQ(form.Save(), 1);
        // Main runs the form until this click on the close button, which happens inside the
        // callback once the form is on screen.
        form.findChild<QPushButton*>("閉")->click();
    });
    form.Main("aaa");
    trv::Ui_Set(nullptr);
    EXPECT_EQ(form.Msg(), "");
    ASSERT_EQ(ui.asked.size(), 1u);
    EXPECT_EQ(ui.asked[0], "ＩＤを入れてください");
    trv::Identity who;
    trv::Uid_Load_ini(who);
    EXPECT_EQ(who.id, "012");
    EXPECT_EQ(who.full_name, "山田");
    EXPECT_EQ(who.wf_pwd, "pw");
    std::string raw;
    ASSERT_TRUE(trv::File_Read_Bytes(trv::Uid_Path(), raw));
    // The raw file is searched for the password as a line of its own between CRLF breaks; it must
    // not be found.
    EXPECT_EQ(raw.find("\r\npw\r\n"), std::string::npos);  // the board password is never stored in clear
    ::unsetenv("TRV_ROOT");
}

} // namespace
