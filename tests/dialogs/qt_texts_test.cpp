// Qt's own texts follow a Japanese desktop; Enter presses a focused button.
#include "shared/dialogs/qt_ui.h"

#include "dialog_fixture.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDialog>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <clocale>
#include <cstdlib>

namespace {

using QtTexts = Dialogs;

// Run by ctest once more under LANG=ja_JP.UTF-8 with TRV_EXPECT_JAPANESE=1;
// elsewhere it is skipped unless the desktop is Japanese.
TEST_F(QtTexts, StandardButtonsReadJapaneseUnderAJapaneseLocale) {
    // When ctest sets TRV_EXPECT_JAPANESE, a non-Japanese Qt locale is a failure instead of a
    // skip.
    const bool expected = std::getenv("TRV_EXPECT_JAPANESE") != nullptr;
    // setlocale with nullptr only queries the current C locale name without changing it.
    const std::string locale = std::setlocale(LC_ALL, nullptr);
    if (QLocale::system().language() != QLocale::Japanese) {
        if (expected) FAIL() << "LANG=ja_JP.UTF-8 did not give a Japanese locale";
        GTEST_SKIP() << "not a Japanese desktop";
    }
    if (expected) {
        // Qt can report Japanese while the C library locale is still missing, so the locale name
        // must also start with ja_JP.
        EXPECT_EQ(locale.rfind("ja_JP", 0), 0u) << "the Japanese locale is not installed (locale-gen): " << locale;
    }
    // Qt_Texts_Install returns true only when it loaded translations for the given locale.
    ASSERT_TRUE(trv::Qt_Texts_Install(QLocale::system())) << "Qt's Japanese translations (qt6-translations-l10n)";
    QMessageBox box;
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Ok | QMessageBox::Cancel);
    // The mnemonic ("はい(&Y)") aside.
    auto shown = [&](QMessageBox::StandardButton b) { return box.button(b)->text().remove('&').toStdString(); };
    // Prefix tests, because the translated text may carry more after the word, such as the
    // mnemonic in parentheses.
    EXPECT_EQ(shown(QMessageBox::Yes).rfind("はい", 0), 0u) << shown(QMessageBox::Yes);
    EXPECT_EQ(shown(QMessageBox::No).rfind("いいえ", 0), 0u) << shown(QMessageBox::No);
    EXPECT_EQ(shown(QMessageBox::Cancel).rfind("キャンセル", 0), 0u) << shown(QMessageBox::Cancel);
}

TEST_F(QtTexts, NoOtherLanguageIsLoaded) {
    // English and German both return false: no translations are installed for any language other
    // than Japanese.
    EXPECT_FALSE(trv::Qt_Texts_Install(QLocale(QLocale::English, QLocale::UnitedStates)));
    EXPECT_FALSE(trv::Qt_Texts_Install(QLocale(QLocale::German)));
}

TEST_F(Dialogs, EnterPressesTheFocusedButtonAsSpaceDoes) {
    // Installed before the widgets exist; the rest of the test relies on it.
    trv::Enter_Presses_Buttons();
    QDialog d;
    auto* lay = new QVBoxLayout(&d);
    auto* plain = new QPushButton("保存", &d);
    plain->setAutoDefault(false);
    auto* byDefault = new QPushButton("閉", &d);
    byDefault->setAutoDefault(true);
    auto* check = new QCheckBox("日付付きファイル名", &d);
    for (QWidget* w : {static_cast<QWidget*>(plain), static_cast<QWidget*>(byDefault), static_cast<QWidget*>(check)})
        lay->addWidget(w);
    int plainClicks = 0, defaultClicks = 0;
    QObject::connect(plain, &QPushButton::clicked, [&] { ++plainClicks; });
    QObject::connect(byDefault, &QPushButton::clicked, [&] { ++defaultClicks; });
    d.show();

    plain->setFocus();
    // Return, keypad Enter and Space each click the focused plain button once, for three clicks in
    // all.
    QTest::keyClick(plain, Qt::Key_Return);
    QTest::keyClick(plain, Qt::Key_Enter, Qt::KeypadModifier);
    QTest::keyClick(plain, Qt::Key_Space);
    EXPECT_EQ(plainClicks, 3);
    QTest::keyClick(plain, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(plainClicks, 3) << "with a modifier the key is not a press";
    // A button that Qt already presses on Enter is pressed once.
    byDefault->setFocus();
    // An auto-default button must be clicked once, not once by Qt and again by the installed
    // handling.
    QTest::keyClick(byDefault, Qt::Key_Return);
    EXPECT_EQ(defaultClicks, 1);
    // A check box keeps Space alone.
    QTest::keyClick(check, Qt::Key_Return);
    // Return must not toggle a check box; only Space does.
    EXPECT_FALSE(check->isChecked());
}

} // namespace
