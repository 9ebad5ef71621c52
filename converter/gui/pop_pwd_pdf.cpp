/*
 * The PDF security window. Main copies the caller's values, plus the tool, cipher and show setting
 * stored in the record, into remembered_ and shows them. It then runs a local event loop until
 * Ok_Click, Close_Click or reject calls finish. Only a confirmed answer writes the caller's four
 * values and two record fields. Save_Click writes the whole window into the record and to disk,
 * and restores the record if storing fails. The event filter turns a click on the tool label into
 * a file choice and selects the password text when a box gains focus.
 */
#include "converter/gui/pop_pwd_pdf.h"

#include "converter/pdf_concat.h"
#include "shared/dialogs/forms.h"
#include "shared/ui.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEventLoop>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>

namespace trv {

namespace {

// The order matters: index 1 means 256 bits and index 0 means 128, in fill, Main and Save_Click
// alike.
constexpr const char* kCiphers[] = {"AES-128", "AES-256"};

QPushButton* button(const char* caption, const char* name, QWidget* parent) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}

QCheckBox* check(const char* caption, const char* name, QWidget* parent) {
    auto* c = new QCheckBox(caption, parent);
    c->setObjectName(name);
    return c;
}

std::string text_of(const QLineEdit* b) { return b->text().toStdString(); }

} // namespace

Pop_PWD_PDF::Pop_PWD_PDF(QWidget* parent) : QDialog(parent) {
    setObjectName("Pop_PWD_PDF");
    auto* grid = new QGridLayout(this);

    auto* toolLabel = new QLabel(" CONCAT指定*", this);
    toolLabel->setObjectName("Label_Concat");
    toolLabel->setCursor(Qt::PointingHandCursor);
    // A QLabel has no click signal, so eventFilter catches the press.
    toolLabel->installEventFilter(this);
    tool_ = new QLineEdit(this);
    tool_->setObjectName("PDF_ANGO_SOFT_");
    grid->addWidget(toolLabel, 0, 0);
    grid->addWidget(tool_, 0, 1, 1, 3);

    master_ = new QLineEdit(this);
    master_->setObjectName("Text_Master");
    user_ = new QLineEdit(this);
    user_->setObjectName("Text_User");
    grid->addWidget(new QLabel(" マスターPWD", this), 1, 0);
    grid->addWidget(master_, 1, 1, 1, 3);
    grid->addWidget(new QLabel(" ユーザーPWD", this), 2, 0);
    grid->addWidget(user_, 2, 1, 1, 3);
    for (QLineEdit* box : {master_, user_}) box->installEventFilter(this);

    print_ = check("印刷可", "Check_Print", this);
    edit_ = check("編集可", "Check_Edit", this);
    // Protection is what this window sets up: the box shows it and cannot be cleared.
    ango_ = check("暗号化", "Check_Ango", this);
    ango_->setChecked(true);
    // A disabled box keeps isChecked() true, so Main and Save_Click store 1 for it.
    ango_->setEnabled(false);
    visible_ = check("*可視化", "Check_Visible", this);
    grid->addWidget(print_, 3, 0);
    grid->addWidget(edit_, 3, 1);
    grid->addWidget(ango_, 3, 2);
    grid->addWidget(visible_, 3, 3);

    cipher_ = new QComboBox(this);
    cipher_->setObjectName("Combo_Cipher");
    for (const char* c : kCiphers) cipher_->addItem(c);
    grid->addWidget(new QLabel(" 暗号方式", this), 4, 0);
    grid->addWidget(cipher_, 4, 1);

    QPushButton* save = button("保存", "Command_Save", this);
    QPushButton* reset = button("リセット", "Command_Reset", this);
    QPushButton* close = button("閉", "Command_Close", this);
    QPushButton* ok = button("設定 OK", "Command_OK", this);
    grid->addWidget(save, 5, 0);
    grid->addWidget(reset, 5, 1);
    grid->addWidget(close, 5, 2);
    grid->addWidget(ok, 5, 3);

    connect(save, &QPushButton::clicked, this, &Pop_PWD_PDF::Save_Click);
    connect(reset, &QPushButton::clicked, this, &Pop_PWD_PDF::Reset_Click);
    connect(close, &QPushButton::clicked, this, &Pop_PWD_PDF::Close_Click);
    connect(ok, &QPushButton::clicked, this, &Pop_PWD_PDF::Ok_Click);
    // Enter in the user box confirms, like "設定 OK", and is refused the same way while the master
    // box is empty.
    connect(user_, &QLineEdit::returnPressed, this, &Pop_PWD_PDF::Ok_Click);
    connect(visible_, &QCheckBox::toggled, this, &Pop_PWD_PDF::show_clear);
    // The passwords start hidden until fill applies the stored choice.
    show_clear(false);
}

void Pop_PWD_PDF::fill(const Values& v) {
    tool_->setText(QString::fromStdString(v.tool));
    // An empty box means the tool found by default: the window names it.
    tool_->setPlaceholderText(QString::fromStdString(Pdf_Tool()));
    master_->setText(QString::fromStdString(v.master));
    user_->setText(QString::fromStdString(v.user));
    bool print = false, edit = false;
    // The two boxes are derived from the stored permission words.
    Pdf_PermissionBoxes(v.permissions, print, edit);
    print_->setChecked(print);
    edit_->setChecked(edit);
    // Only a value of exactly 1 shows the passwords.
    visible_->setChecked(v.show == 1);
    show_clear(v.show == 1);
    // 256 selects AES-256; any other value, 128 included, selects AES-128.
    cipher_->setCurrentIndex(v.bits == 256 ? 1 : 0);
}

void Pop_PWD_PDF::show_clear(bool clear) {
    for (QLineEdit* box : {master_, user_}) box->setEchoMode(clear ? QLineEdit::Normal : QLineEdit::Password);
}

bool Pop_PWD_PDF::Main(std::string& userPasswd, std::string& masterPasswd, std::string& permissions,
                       int& showPasswd, bool modal, const std::string& title) {
    const PdfSecurity& record = Pdf_Security();
    // Reset_Click and Close_Click restore exactly this snapshot.
    remembered_ = {record.PdfAngoSoft, userPasswd, masterPasswd, permissions, showPasswd, record.PdfCipherBits};
    // The stored choice of showing the passwords wins over the caller's.
    if (record.PdfShowPasswd != showPasswd) remembered_.show = record.PdfShowPasswd;
    setWindowTitle(QString::fromStdString(title));
    fill(remembered_);
    setWindowModality(modal ? Qt::ApplicationModal : Qt::NonModal);
    adjustSize();
    setFixedSize(size());
    Form_Center(this);
    // Cleared so that a confirmation from an earlier Main cannot leak into this one.
    ok_ = false;
    show();
    raise();
    activateWindow();
    if (!modal) user_->setFocus();

    // The caller waits for an answer either way; a window that is not modal
    // leaves the other windows usable meanwhile.
    QEventLoop loop;
    // wait_ tells finish and reject that Main is waiting; it is cleared before loop goes out of
    // scope.
    wait_ = &loop;
    loop.exec();
    wait_ = nullptr;
    hide();

    // Unconfirmed, the reference arguments and the record are left untouched.
    if (!ok_) return false;
    userPasswd = text_of(user_);
    masterPasswd = text_of(master_);
    // The permission words are rebuilt from the two boxes, not copied from the passed text.
    permissions = Pdf_PermissionWords(print_->isChecked(), edit_->isChecked());
    showPasswd = visible_->isChecked() ? 1 : 0;
    PdfSecurity& r = Pdf_Security();
    r.PdfAngoCheck = ango_->isChecked() ? 1 : 0;
    r.PdfCipherBits = cipher_->currentIndex() == 1 ? 256 : 128;
    return true;
}

void Pop_PWD_PDF::finish(bool ok) {
    ok_ = ok;
    // With no loop waiting, only ok_ is recorded.
    if (wait_) wait_->quit();
}

void Pop_PWD_PDF::Ok_Click() {
    // A protection without a master password could be lifted by anybody:
    // the window asks for one instead of confirming.
    if (master_->text().isEmpty()) {
        Ui().Notice(kPdfNoMasterMessage, "確認", 3);
        master_->setFocus();
        return;
    }
    finish(true);
}

void Pop_PWD_PDF::Close_Click() {
    // The boxes go back to what Main showed before the negative answer is given.
    fill(remembered_);
    finish(false);
}

void Pop_PWD_PDF::Reset_Click() { fill(remembered_); }

void Pop_PWD_PDF::Save_Click() {
    PdfSecurity& r = Pdf_Security();
    // A copy is kept so a failed store can put the record back as it was.
    const PdfSecurity before = r;
    r.PdfAngoSoft = text_of(tool_);
    r.PdfUserPasswd = text_of(user_);
    r.PdfMasterPasswd = text_of(master_);
    r.PdfPermissions = Pdf_PermissionWords(print_->isChecked(), edit_->isChecked());
    r.PdfShowPasswd = visible_->isChecked() ? 1 : 0;
    r.PdfAngoCheck = ango_->isChecked() ? 1 : 0;
    r.PdfCipherBits = cipher_->currentIndex() == 1 ? 256 : 128;
    if (SavePdfSecurity() != 0) {
        // A line break in a box cannot be stored; nothing of the window was kept.
        r = before;
        (void)Msg_Box("PDFセキュリティ設定を保存できません: " + PdfSecurity_Path());
    }
}

void Pop_PWD_PDF::Tool_Click() {
    std::string chosen;
    // Browsing starts from the box's text or, when the box is empty, from the default tool it
    // stands for.
    const std::string start = tool_->text().isEmpty() ? Pdf_Tool() : text_of(tool_);
    if (Ui().OpenFileName("", start, "ConcatPDF|*", chosen)) tool_->setText(QString::fromStdString(chosen));
}

bool Pop_PWD_PDF::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::MouseButtonPress && o->objectName() == "Label_Concat") {
        Tool_Click();
        // Returning true consumes the press, so the label does nothing else with it.
        return true;
    }
    if (e->type() == QEvent::FocusIn && (o == master_ || o == user_)) {
        // After the focus has settled, or the click that gave it would clear the selection.
        auto* box = static_cast<QLineEdit*>(o);
        // The box is the context of the timer, so the call is dropped if the box is destroyed
        // first.
        QTimer::singleShot(0, box, [box] { box->selectAll(); });
    }
    return QDialog::eventFilter(o, e);
}

void Pop_PWD_PDF::reject() {
    // Esc and the title bar's close answer as "閉": the caller must not wait for ever.
    if (wait_) Close_Click();
    QDialog::reject();
}

bool PdfSecurityWindow_Run(std::string& userPasswd, std::string& masterPasswd, std::string& permissions,
                           int& showPasswd, bool modal, const std::string& title) {
    // The window lives on the stack and is destroyed when Main returns.
    Pop_PWD_PDF w(QApplication::activeWindow());
    return w.Main(userPasswd, masterPasswd, permissions, showPasswd, modal, title);
}

} // namespace trv
