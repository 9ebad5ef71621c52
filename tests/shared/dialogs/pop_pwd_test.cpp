// Password entry and check.
#include "shared/dialogs/pop_pwd.h"

#include "dialog_fixture.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Main_Check compares the typed password with the expected one without regard to letter case.
// Main, cancelled through キャンセル, returns false and empties the caller's entry.
TEST_F(Dialogs, PasswordCheckIgnoresLetterCaseAndCancelGivesFalse) {
    trv::Pop_PWD pwd;
    when_shown([&] {
        pwd.findChild<QLineEdit*>("Text1")->setText("SeCrEt");
        pwd.findChild<QPushButton*>("実行")->click();
    });
    EXPECT_TRUE(pwd.Main_Check("secret", true, "パスワード", true));

    std::string entry = "x";
    when_shown([&] { pwd.findChild<QPushButton*>("キャンセル")->click(); });
    EXPECT_FALSE(pwd.Main(entry, true, "パスワード", true));
    EXPECT_EQ(entry, "");
}

} // namespace
