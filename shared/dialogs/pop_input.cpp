/*
 * Asks for one or several lines of text. The constructor builds either a QLineEdit or a
 * QPlainTextEdit, and text and set_text hide which one it is. Main loads the starting text, sizes
 * and centres the window, then runs exec. It records "OK" only through ok. reject restores the
 * opening text, so every other way out gives back what Main was given.
 */
#include "shared/dialogs/pop_input.h"

#include "shared/dialogs/forms.h"

#include <QClipboard>
#include <QDate>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>

namespace trv {

Pop_Input::Pop_Input(bool multiLine, QWidget* parent) : QDialog(parent), prompt_(new QLabel(this)) {
    setObjectName(multiLine ? "Pop_InputBox" : "Pop_Input");
    auto* grid = new QGridLayout(this);
    auto* menu = new QMenuBar(this);
    QAction* date = menu->addAction("日付");
    grid->setMenuBar(menu);
    QWidget* box;
    // Exactly one of line_ and box_ is created. text and set_text choose by whether line_ is null.
    if (multiLine) {
        box_ = new QPlainTextEdit(this);
        box_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        box = box_;
    } else {
        line_ = new QLineEdit(this);
        // Only the single-line form confirms on Enter. In the multi-line box, Enter inserts a line
        // break.
        connect(line_, &QLineEdit::returnPressed, this, &Pop_Input::ok);
        box = line_;
    }
    box->setObjectName("Text1");
    grid->addWidget(prompt_, 0, 0, 1, 5);
    grid->addWidget(box, 1, 0, 1, 4);
    grid->addWidget(Ime_Label(this, box, true), 1, 4);
    const char* captions[] = {"実行", "戻る", "クリア", "貼付", "CLIP"};
    QPushButton* b[5];
    for (int i = 0; i < 5; ++i) {
        b[i] = new QPushButton(captions[i], this);
        b[i]->setObjectName(captions[i]);
        // Without this, Enter in the dialog would press a default button instead of reaching the
        // box.
        b[i]->setAutoDefault(false);
        grid->addWidget(b[i], 2, i);
    }
    connect(b[0], &QPushButton::clicked, this, &Pop_Input::ok);
    connect(b[1], &QPushButton::clicked, this, &Pop_Input::reject);
    connect(b[2], &QPushButton::clicked, this, [this] { set_text({}); });
    connect(b[3], &QPushButton::clicked, this, [this] {
        QString t = QGuiApplication::clipboard()->text();
        // Line breaks are removed from pasted text even in the multi-line form.
        set_text(t.remove('\r').remove('\n'));
    });
    connect(b[4], &QPushButton::clicked, this, [this] { QGuiApplication::clipboard()->setText(text()); });
    connect(date, &QAction::triggered, this, [this] {
        // The date and an underscore are put before the current text, and the cursor is moved to
        // the end.
        set_text(QDate::currentDate().toString("yyyy_MMdd") + "_" + text());
        if (line_) line_->setCursorPosition(static_cast<int>(line_->text().size()));
        else box_->moveCursor(QTextCursor::End);
    });
}

QString Pop_Input::text() const { return line_ ? line_->text() : box_->toPlainText(); }

void Pop_Input::set_text(const QString& t) {
    if (line_) line_->setText(t);
    else box_->setPlainText(t);
}

std::string Pop_Input::Main(const std::string& prompt, const std::string& title, std::string& text, bool kanji,
                            bool password, bool topmost, bool modal) {
    prompt_->setText(QString::fromStdString(prompt));
    setWindowTitle(QString::fromStdString(title));
    opened_ = QString::fromStdString(text);
    set_text(opened_);
    // Clicking the IME label toggles the mode, so it is clicked only when the current mode differs
    // from `kanji`.
    if (auto* ime = findChild<QToolButton*>("IME"); ime && (ime->text() == QStringLiteral("漢")) != kanji) ime->click();
    if (line_) line_->setEchoMode(password ? QLineEdit::Password : QLineEdit::Normal);
    // A password never goes to the clipboard.
    if (auto* clip = findChild<QPushButton*>("CLIP")) clip->setVisible(!password);
    // Wide enough for the text, as far as the screen allows.
    const int wanted = QFontMetrics(font()).horizontalAdvance(opened_) + Twips_ToPixels(this, 500);
    // Without a screen, room equals wanted, so the width is limited only by the text.
    const int room = screen() ? screen()->availableGeometry().width() : wanted;
    if (wanted > width()) resize(std::min(wanted, room), height());
    if (!modal && topmost) setWindowFlag(Qt::WindowStaysOnTopHint, true);
    Form_Center(this);
    if (line_) {
        line_->selectAll();
        line_->setFocus();
    } else {
        box_->selectAll();
        box_->setFocus();
    }
    // Set before exec so that Esc, the close box or "戻る" all leave "NG"; only ok changes it.
    answer_ = "NG";
    exec();
    // The reject path has already restored opened_, so a cancelled dialog writes back the original
    // text.
    text = this->text().toStdString();
    return text;
}

void Pop_Input::ok() {
    answer_ = "OK";
    accept();
}

void Pop_Input::reject() {
    // Restored before closing so that Main reads back the opening text.
    set_text(opened_);
    answer_ = "NG";
    QDialog::reject();
}

Pop_InputBox::Pop_InputBox(QWidget* parent) : Pop_Input(true, parent) {
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::Tool);
}

} // namespace trv
