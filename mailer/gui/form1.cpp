/*
 * Builds the mail program window, loads its settings into the controls, saves them back and opens
 * the SMTP settings window from its menu. The constructor only lays out the controls; Fill must
 * run before the window is shown, as Form1_Run does. Save_Click builds a fresh settings record
 * from the four controls alone, so what the window shows is what gets written.
 */
#include "mailer/gui/form1.h"

#include "mailer/gui/click_label.h"
#include "mailer/gui/mapi_form.h"

#include "mailer/mail_client.h"
#include "mailer/mail_job.h"
#include "shared/dialogs/forms.h"
#include "shared/dialogs/pop_ver.h"
#include "shared/fileops.h"
#include "shared/ui.h"
#include "shared/version.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>

namespace trv {
namespace {

std::string text_of(const QLineEdit* b) { return b->text().toStdString(); }
QString q(const std::string& s) { return QString::fromStdString(s); }

} // namespace

Form1::Form1(QWidget* parent) : QDialog(parent) {
    setObjectName("Form1");
    setWindowTitle("MAPI 送信");
    auto* grid = new QGridLayout(this);
    auto* bar = new QMenuBar(this);
    grid->setMenuBar(bar);

    choice_ = new QComboBox(this);
    choice_->setObjectName("Combo1");
    // The settings' choice is matched against these texts when filling the combo, and the sender
    // compares them as plain strings.
    for (const char* c : {"EXPRESS", "OUTLOOK", "EXE"}) choice_->addItem(c);
    auto* save = new QPushButton("保存", this);
    save->setObjectName("Command1");
    auto* quit = new QPushButton("終了", this);
    quit->setObjectName("Command2");
    program_ = new QLineEdit(this);
    program_->setObjectName("Text1");
    cc_ = new QLineEdit(this);
    cc_->setObjectName("Text2");
    bcc_ = new QLineEdit(this);
    bcc_->setObjectName("Text3");

    // The grid's next row; each r++ closes a row after its last widget.
    int r = 0;
    grid->addWidget(new QLabel(" 送信方法", this), r, 0);
    grid->addWidget(choice_, r, 1);
    grid->addWidget(save, r, 2);
    grid->addWidget(quit, r++, 3);
    auto* exe = new ClickLabel(" Mail .EXE *", this, [this] { Exe_Click(); });
    exe->setObjectName("Label_Exe");
    grid->addWidget(exe, r, 0);
    grid->addWidget(program_, r++, 1, 1, 3);
    grid->addWidget(new QLabel(" CC", this), r, 0);
    grid->addWidget(cc_, r++, 1, 1, 3);
    grid->addWidget(new QLabel(" BCC", this), r, 0);
    grid->addWidget(bcc_, r++, 1, 1, 3);
    status_ = new QStatusBar(this);
    status_->setObjectName("StatusBar1");
    status_->setSizeGripEnabled(false);
    grid->addWidget(status_, r++, 0, 1, 4);
    grid->setColumnStretch(1, 1);
    // With auto-default off, Enter in a line edit presses neither "保存" nor "終了".
    for (QPushButton* b : findChildren<QPushButton*>()) b->setAutoDefault(false);

    connect(save, &QPushButton::clicked, this, &Form1::Save_Click);
    connect(quit, &QPushButton::clicked, this, &QDialog::accept);
    connect(bar->addAction("SMTP 設定"), &QAction::triggered, this, &Form1::Smtp_Click);
    connect(bar->addAction("ﾍﾙﾌﾟ"), &QAction::triggered, this, [this] {
        // The mail sender's own variant: its desktop question, no update.
        Pop_ver(windowTitle().toStdString() + " Ver." + App_Version(), this, true, true, false);
    });
    // Width from twips (7200 twips is five inches at any resolution); height from the layout's own
    // size hint.
    resize(Twips_ToPixels(this, 7200), sizeHint().height());
}

// The load's result is ignored: whatever the settings record holds afterwards is shown, and the
// status bar names the file either way.
void Form1::Fill() {
    MailProgramSettings s;
    (void)Mail_Program_Ini_Load(s);
    Combo_Select(choice_, s.choice);
    program_->setText(q(s.program));
    cc_->setText(q(s.cc));
    bcc_->setText(q(s.bcc));
    status_->showMessage(q(Mail_Program_Ini_Path()));
}

void Form1::Save_Click() {
    MailProgramSettings s;
    s.choice = choice_->currentText().toStdString();
    s.program = text_of(program_);
    s.cc = text_of(cc_);
    s.bcc = text_of(bcc_);
    // The status bar tells the outcome and the file's path; nothing else reports a failed save.
    status_->showMessage(Mail_Program_Ini_Save(s) ? "保存しました: " + q(Mail_Program_Ini_Path())
                                                  : "保存できません: " + q(Mail_Program_Ini_Path()));
}

void Form1::Exe_Click() {
    // Starts at the path in the field, else at the desktop's mail client.
    std::string start = text_of(program_);
    if (start.empty()) start = Mail_Client_Program();
    std::string chosen;
    // A cancelled dialog or an empty choice leaves the field as it was.
    if (Ui().OpenFileName("", start, "プログラム|*", chosen) && !chosen.empty()) program_->setText(q(chosen));
}

void Form1::Smtp_Click() {
    // Modal: the settings window runs to its end before this returns.
    MAPI smtp(this);
    smtp.Main();
}

// The exit code is 0 however the window was closed.
int Form1_Run() {
    Form1 f;
    f.Fill();
    Form_Center(&f);
    f.exec();
    return 0;
}

} // namespace trv
