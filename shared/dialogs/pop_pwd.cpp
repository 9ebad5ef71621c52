/*
 * Reads a password in a small dialog. Main clears ok_, runs exec and returns the entry only when
 * "実行" set ok_. Main_Check repeats Main until the entry matches the expected password or the user
 * cancels, showing a notice after each mismatch.
 */
#include "shared/dialogs/pop_pwd.h"

#include "shared/dialogs/forms.h"
#include "shared/runtime/ui.h"

#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>

namespace trv {

Pop_PWD::Pop_PWD(QWidget* parent) : QDialog(parent), box_(new QLineEdit(this)) {
    setObjectName("Pop_PWD");
    box_->setObjectName("Text1");
    auto* grid = new QGridLayout(this);
    grid->addWidget(box_, 0, 0, 1, 3);
    const char* captions[] = {"実行", "クリア", "キャンセル"};
    QPushButton* b[3];
    for (int i = 0; i < 3; ++i) {
        b[i] = new QPushButton(captions[i], this);
        b[i]->setObjectName(captions[i]);
        b[i]->setAutoDefault(false);
        grid->addWidget(b[i], 1, i);
    }
    // Enter goes through the button's click, so it sets ok_ exactly as a mouse click does.
    connect(box_, &QLineEdit::returnPressed, b[0], &QPushButton::click);
    connect(b[0], &QPushButton::clicked, this, [this] {
        ok_ = true;
        accept();
    });
    connect(b[1], &QPushButton::clicked, box_, &QLineEdit::clear);
    connect(b[2], &QPushButton::clicked, this, &QDialog::reject);
}

// The last parameter is not used, so the dialog always runs modally through exec.
bool Pop_PWD::Main(std::string& password, bool mask, const std::string& title, bool) {
    setWindowTitle(QString::fromStdString(title));
    box_->setEchoMode(mask ? QLineEdit::Password : QLineEdit::Normal);
    box_->setText(QString::fromStdString(password));
    box_->selectAll();
    box_->setFocus();
    Form_Center(this);
    // Reset before each exec so that an earlier confirmation cannot carry over to Esc or cancel.
    ok_ = false;
    exec();
    // A cancelled dialog clears the caller's string instead of leaving the old value.
    password = ok_ ? box_->text().toStdString() : std::string();
    return ok_;
}

bool Pop_PWD::Main_Check(const std::string& expected, bool mask, const std::string& title, bool modal) {
    for (;;) {
        std::string entry;
        if (!Main(entry, mask, title, modal)) return false;
        // The comparison is done on QString with case ignored, so "Abc" matches "aBC".
        if (QString::fromStdString(entry).compare(QString::fromStdString(expected), Qt::CaseInsensitive) == 0)
            return true;
        (void)Msg_Box("パスワードが違います!", Notice_Buttons());
    }
}

} // namespace trv
