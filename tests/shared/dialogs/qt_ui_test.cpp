/*
 * Checks that QtUi::Message shows a server's text as plain text. The modal QMessageBox is found
 * from its event loop, its format and text are read, and OK is clicked so Message returns
 * Answer::Ok.
 */
#include "dialog_fixture.h"

#include "shared/dialogs/qt_ui.h"

#include <QAbstractButton>
#include <QMessageBox>

namespace {

using Ui = Dialogs;

// A server's answer that looks like markup is shown letter for letter.
TEST_F(Ui, MessageShowsMarkupAsText) {
    const std::string answer = "<a href=\"http://x.example/\">login</a> <b>NG</b>";
    // Starts as AutoText so the check fails if the lambda never ran.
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
    EXPECT_EQ(ui.Message(answer, "確認", trv::Buttons::Ok, trv::Icon::Info, trv::Answer::None), trv::Answer::Ok);
    EXPECT_EQ(format, Qt::PlainText);
    EXPECT_EQ(shown.toStdString(), answer);
}

} // namespace
