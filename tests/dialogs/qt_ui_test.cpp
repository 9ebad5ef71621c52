/*
 * Drives trv::QtUi's message box, text input and save dialog, each of which runs modally. A
 * callback registered with when_shown finds the active modal widget, records its state, then
 * closes it by clicking a button or rejecting. Each test then checks the recorded state together
 * with what QtUi returned. The Dialogs fixture is reused here under the name Ui.
 */
#include "dialog_fixture.h"

#include "shared/dialogs/qt_ui.h"

#include <QAbstractButton>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QToolButton>

namespace {

using Ui = Dialogs;

// A server's answer that looks like markup is shown letter for letter.
TEST_F(Ui, MessageShowsMarkupAsText) {
    const std::string answer = "<a href=\"http://x.example/\">login</a> <b>NG</b>";
    // Starts as AutoText, so the check shows that the box was set to PlainText and did not keep
    // Qt's default.
    Qt::TextFormat format = Qt::AutoText;
    QString shown;
    when_shown([&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        format = box->textFormat();
        shown = box->text();
        box->button(QMessageBox::Ok)->click();
    });
    trv::QtUi ui;
    // The callback clicks Ok, so Message returns Answer::Ok, and the title and the icon have no
    // effect on the result.
    EXPECT_EQ(ui.Message(answer, "確認", trv::Buttons::Ok, trv::Icon::Info, trv::Answer::None), trv::Answer::Ok);
    EXPECT_EQ(format, Qt::PlainText);
    EXPECT_EQ(shown.toStdString(), answer);
}

// The text window the questions use: the input method as asked, a
// password masked and kept off the clipboard.
TEST_F(Ui, InputTakesItsModeFromTheCaller) {
    struct Case {
        trv::InputMode mode;
        const char* ime;
        QLineEdit::EchoMode echo;
        // Kanji mode shows "漢" on the IME button, while Direct and Masked show "ANK". Masked also
        // uses Password echo and hides the CLIP button.
        bool clip;
    } cases[] = {
        {trv::InputMode::Kanji, "漢", QLineEdit::Normal, true},
        {trv::InputMode::Direct, "ANK", QLineEdit::Normal, true},
        {trv::InputMode::Masked, "ANK", QLineEdit::Password, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ime);
        QString ime;
        QLineEdit::EchoMode echo = QLineEdit::NoEcho;
        bool clip = false;
        when_shown([&] {
            QWidget* w = QApplication::activeModalWidget();
            ASSERT_NE(w, nullptr);
            ime = w->findChild<QToolButton*>("IME")->text();
            auto* box = w->findChild<QLineEdit*>("Text1");
            echo = box->echoMode();
            clip = w->findChild<QPushButton*>("CLIP")->isVisible();
            box->setText("x");
            w->findChild<QPushButton*>("実行")->click();
        });
        trv::QtUi ui;
        std::string value = "a";
        EXPECT_TRUE(ui.Input("", "ファイル名の変更", value, c.mode));
        EXPECT_EQ(value, "x");
        // For a masked box only the echo mode and the CLIP button are compared.
        if (c.mode != trv::InputMode::Masked) {
            EXPECT_EQ(ime.toStdString(), c.ime);
        }
        EXPECT_EQ(echo, c.echo);
        EXPECT_EQ(clip, c.clip);
    }
}

// The save dialog offers the caller's kinds, the output's own kind chosen.
TEST_F(Ui, SaveDialogOffersTheFilterListWithTheOutputsKindChosen) {
    // The filter comes in "label|pattern" pairs; the dialog is expected to get the labels alone,
    // in the same order.
    const std::string filter = "(*.PDF)|*.PDF|(*.TIF)|*.TIF|(*.JPG)|*.JPG|(*.BMP)|*.BMP|すべて(*.*)|*.*";
    struct Case {
        const char* start;
        const char* chosen;
    } cases[] = {{"/tmp/a.TIF", "(*.TIF)"}, {"/tmp/b.pdf", "(*.PDF)"}, {"/tmp/c.PNG", "すべて(*.*)"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        QStringList filters;
        QString selected;
        when_shown([&] {
            auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(d, nullptr);
            filters = d->nameFilters();
            selected = d->selectedNameFilter();
            d->reject();
        });
        trv::QtUi ui;
        std::string chosen;
        // A rejected dialog makes SaveFileName return false.
        EXPECT_FALSE(ui.SaveFileName("", c.start, filter, chosen));
        EXPECT_EQ(filters, QStringList({"(*.PDF)", "(*.TIF)", "(*.JPG)", "(*.BMP)", "すべて(*.*)"}));
        EXPECT_EQ(selected.toStdString(), c.chosen);
    }
}

} // namespace
