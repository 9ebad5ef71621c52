/*
 * Builds the SMTP settings window, fills it from the shared SMTP settings and writes every control
 * back into them. The constructor lays out three groups of rows on one grid, sharing a row
 * counter; Main then loads the settings file through Fill and shows the window modally. Save_Click
 * writes straight into the settings object returned by Bsmtp(), then saves the file, so those
 * values change in memory even when the file cannot be written. Some controls are shown but
 * disabled by Fill, and the Outlook option is always saved as off.
 */
#include "mailer/gui/mapi_form.h"

#include "mailer/gui/click_label.h"

#include "mailer/bsmtp_send.h"
#include "mailer/bsmtp_settings.h"
#include "mailer/mail_client.h"
#include "mailer/mail_lists.h"
#include "shared/base/install_settings.h"
#include "shared/dialogs/forms.h"
#include "shared/dialogs/pop_pwd.h"
#include "shared/dialogs/pop_txt.h"
#include "shared/files/fileops.h"
#include "shared/platform/desktop.h"
#include "shared/platform/process.h"
#include "shared/runtime/ui.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>

namespace trv {
namespace {

std::string text_of(const QLineEdit* b) { return b->text().toStdString(); }
QString q(const std::string& s) { return QString::fromStdString(s); }
// The settings keep options as integers; a checked box gives 1, any other state 0.
int on(const QCheckBox* c) { return c->isChecked() ? 1 : 0; }

QLineEdit* field(QWidget* parent, const char* name) {
    auto* f = new QLineEdit(parent);
    f->setObjectName(name);
    return f;
}
QCheckBox* check(QWidget* parent, const char* text, const char* name) {
    auto* c = new QCheckBox(text, parent);
    c->setObjectName(name);
    return c;
}
QComboBox* combo(QWidget* parent, const char* name, std::initializer_list<const char*> items, bool editable) {
    auto* c = new QComboBox(parent);
    c->setObjectName(name);
    c->setEditable(editable);
    for (const char* i : items) c->addItem(i);
    return c;
}
QPushButton* button(QWidget* parent, const char* text, const char* name) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    // Off so that Enter in a field does not press the nearest button.
    b->setAutoDefault(false);
    return b;
}
// Only the first character is checked: "1smtp" gives true, "" and "smtp1" give false.
bool starts_with_digit(const std::string& s) { return !s.empty() && s[0] >= '0' && s[0] <= '9'; }
// True only for the Yes answer; closing the box counts as No.
bool yes(const std::string& q) { return Msg_Box(q, Buttons::YesNo) == static_cast<int>(Answer::Yes); }

} // namespace

MAPI::MAPI(QWidget* parent) : QDialog(parent) {
    setObjectName("MAPI");
    // Set here for a window shown without Fill; Fill sets it again after loading.
    setWindowTitle(q("MAPI-" + Bsmtp_Ini_Path()));
    auto* grid = new QGridLayout(this);
    int r = 0;
    // The order sets the rows top to bottom; each builder advances `r` past its rows.
    build_server_rows(grid, r);
    build_option_rows(grid, r);
    build_frames(grid, r);
    status_ = new QStatusBar(this);
    status_->setObjectName("StatusBar1");
    status_->setSizeGripEnabled(false);
    grid->addWidget(status_, r++, 0, 1, 4);
    grid->setColumnStretch(1, 1);
    resize(Twips_ToPixels(this, 7800), sizeHint().height());
}

// The interval with "保存" and "閉", the servers, the port, the sender and its password.
void MAPI::build_server_rows(QGridLayout* grid, int& r) {
    // Editable, so an interval other than the listed minutes can be typed.
    interval_ = combo(this, "Combo_Interval", {"1", "3", "5", "10"}, true);
    auto* save = button(this, "保存", "Command_Save");
    auto* close = button(this, "閉", "Command_Close");
    grid->addWidget(new QLabel("MAIL検出間隔 (分)", this), r, 0);
    grid->addWidget(interval_, r, 1);
    grid->addWidget(save, r, 2);
    grid->addWidget(close, r++, 3);
    connect(save, &QPushButton::clicked, this, &MAPI::Save_Click);
    // Hiding the dialog ends the exec in Main.
    connect(close, &QPushButton::clicked, this, &QDialog::hide);

    pop_ = field(this, "Text_Pop");
    smtp_ = field(this, "Text_Smtp");
    agent_ = field(this, "Text_Agent");
    pwd_ = field(this, "Text_Pwd");
    pwd_->setEchoMode(QLineEdit::Password);
    pwd2_ = field(this, "Text_Pwd2");
    // Always disabled and cleared by Fill; nothing reads it back.
    pwd2_->setEnabled(false);
    port_ = field(this, "Text_Port");
    popKeep_ = check(this, " POP 保持", "Check_PopKeep");
    grid->addWidget(new QLabel(" POP サーバー", this), r, 0);
    grid->addWidget(pop_, r, 1, 1, 2);
    grid->addWidget(popKeep_, r++, 3);
    grid->addWidget(new QLabel(" SMTPサーバー", this), r, 0);
    grid->addWidget(smtp_, r, 1);
    grid->addWidget(new QLabel("25/587", this), r, 2, Qt::AlignRight);
    grid->addWidget(port_, r++, 3);
    grid->addWidget(new QLabel(" Agent Address", this), r, 0);
    grid->addWidget(agent_, r++, 1, 1, 3);
    // Reacts to a double click only, so a stray click cannot unmask the password.
    auto* pwdLabel = new ClickLabel(" Passwd +", this, [this] { Pwd_DoubleClick(); }, true);
    pwdLabel->setObjectName("Label_Pwd");
    grid->addWidget(pwdLabel, r, 0);
    grid->addWidget(pwd_, r++, 1, 1, 3);
    grid->addWidget(pwd2_, r++, 1, 1, 3);
}

// The login check, the Outlook program, the spool folder and the options beside them.
void MAPI::build_option_rows(QGridLayout* grid, int& r) {
    // Not editable: the saved value is always "SMTP" or "POP".
    auth_ = combo(this, "Combo_Auth", {"SMTP", "POP"}, false);
    auto* authButton = button(this, "認証", "Command_Auth");
    bcc_ = check(this, "BCC送信", "Check_Bcc");
    grid->addWidget(new QLabel(" AUTH", this), r, 0);
    grid->addWidget(auth_, r, 1);
    grid->addWidget(authButton, r, 2);
    grid->addWidget(bcc_, r++, 3);
    connect(authButton, &QPushButton::clicked, this, &MAPI::Auth_Click);

    outlook_ = field(this, "Text_Outlook");
    outlookOn_ = check(this, "Outlook Ex を利用", "Check_Outlook");
    start_ = button(this, "起動", "Command_Start");
    grid->addWidget(new ClickLabel(" OutLook EXE *", this, [this] { Outlook_Click(); }), r, 0);
    grid->addWidget(outlook_, r++, 1, 1, 3);
    grid->addWidget(outlookOn_, r, 1);
    grid->addWidget(start_, r++, 2);
    connect(start_, &QPushButton::clicked, this, [this] {
        if (!yes("起動します")) return;
        const std::string program = text_of(outlook_);
        // A path that is not an existing file is ignored silently after the question.
        if (!File_Exist(program)) return;
        ProcessOptions opt;
        opt.wait = false;
        // The program is started without waiting; the child is reaped so it leaves no zombie.
        opt.reap = true;
        (void)Process_Run({program}, opt);
    });

    folder_ = field(this, "Text_Folder");
    // Lets eventFilter catch a double click on the folder field.
    folder_->installEventFilter(this);
    archive_ = check(this, "アーカイブ ARC", "Check_Arc");
    grid->addWidget(new ClickLabel(" Bsmtp_Folder +", this, [this] { Folder_Click(); }), r, 0);
    grid->addWidget(folder_, r++, 1, 1, 3);
    grid->addWidget(archive_, r, 1);
    fault_ = check(this, "障害メール", "Check_Fault");
    agentRcv_ = check(this, "Agent受信", "Check_AgentRcv");
    grid->addWidget(fault_, r, 2);
    grid->addWidget(agentRcv_, r++, 3);
}

// The allow and deny lists, the support-call mails and the standard signature.
void MAPI::build_frames(QGridLayout* grid, int& r) {
    auto* permFrame = new QGroupBox(this);
    permFrame->setObjectName("Frame_Permission");
    auto* perm = new QGridLayout(permFrame);
    permission_ = check(permFrame, "MAIL許可認証", "Check_Permission");
    auto* okList = button(permFrame, "OK", "Command_OK");
    auto* ngList = button(permFrame, "NG", "Command_NG");
    perm->addWidget(permission_, 0, 0);
    perm->addWidget(okList, 0, 1);
    perm->addWidget(ngList, 0, 2);
    grid->addWidget(permFrame, r++, 0, 1, 4);
    connect(okList, &QPushButton::clicked, this, [this] { List_Click(true); });
    connect(ngList, &QPushButton::clicked, this, [this] { List_Click(false); });

    // Kept as a member so Fill can disable the whole frame.
    callFrame_ = new QGroupBox("[ 障害支援コール ]", this);
    callFrame_->setObjectName("Frame_Call");
    auto* call = new QGridLayout(callFrame_);
    call_ = field(callFrame_, "Text_Call");
    wakeup_ = check(callFrame_, "起床メール", "Check_Wakeup");
    wakeupTime_ = combo(callFrame_, "Combo_Wakeup", {"05:00", "06:00", "07:00", "08:00"}, true);
    auto* test = button(callFrame_, "試験送信", "Command_Test");
    call->addWidget(call_, 0, 0, 1, 3);
    call->addWidget(wakeup_, 1, 0);
    call->addWidget(wakeupTime_, 1, 1);
    call->addWidget(test, 1, 2);
    grid->addWidget(callFrame_, r++, 0, 1, 4);
    connect(test, &QPushButton::clicked, this, &MAPI::Test_Click);

    auto* signFrame = new QGroupBox("[ メール標準署名 ]", this);
    signFrame->setObjectName("Frame_Signature");
    auto* sign = new QGridLayout(signFrame);
    signature_ = new QPlainTextEdit(signFrame);
    signature_->setObjectName("Text_Signature");
    // Fixed height from twips so the signature box does not grow with the window.
    signature_->setFixedHeight(Twips_ToPixels(this, 1200));
    signatureOn_ = check(signFrame, "強制で付加する", "Check_Signature");
    sign->addWidget(signature_, 0, 0);
    sign->addWidget(signatureOn_, 1, 0);
    grid->addWidget(signFrame, r++, 0, 1, 4);
}

void MAPI::Fill() {
    (void)BSMTP_INI_LOAD();
    const MailSettings& s = Bsmtp();
    // The settings file's path can change with the load, so the title is refreshed.
    setWindowTitle(q("MAPI-" + Bsmtp_Ini_Path()));
    Combo_Select(interval_, s.interval);
    pop_->setText(q(s.pop_server));
    smtp_->setText(q(s.smtp_server));
    agent_->setText(q(s.agent));
    pwd_->setText(q(s.password));
    // Masked again on every fill, so an earlier unmask does not carry over.
    pwd_->setEchoMode(QLineEdit::Password);
    pwd2_->clear();
    port_->setText(q(s.port));
    outlook_->setText(q(s.outlook_path));
    // Only the value 1 checks a box; 0 or any other stored number leaves it clear.
    outlookOn_->setChecked(s.outlook == 1);
    folder_->setText(q(s.spool_root));
    // The field holds only the configured root; when empty, the placeholder shows the folder in
    // use.
    folder_->setPlaceholderText(q(s.spool));
    archive_->setChecked(s.archive == 1);
    call_->setText(q(s.support_address));
    fault_->setChecked(s.fault_mail == 1);
    agentRcv_->setChecked(s.agent_receive == 1);
    permission_->setChecked(s.permission == 1);
    wakeup_->setChecked(s.wakeup == 1);
    Combo_Select(wakeupTime_, s.wakeup_time);
    Combo_Select(auth_, s.auth);
    signatureOn_->setChecked(s.signature_on == 1);
    QString sig = q(s.signature);
    // The file keeps CRLF line ends and the editor LF; Save_Click turns them back.
    sig.replace("\r\n", "\n");
    signature_->setPlainText(sig);

    // Shown but not in use in this program: their settings stay as stored.
    bcc_->setChecked(false);
    bcc_->setEnabled(false);
    popKeep_->setChecked(false);
    popKeep_->setEnabled(false);
    outlookOn_->setEnabled(false);
    start_->setEnabled(false);
    callFrame_->setEnabled(false);
    fault_->setEnabled(false);
    // Enabled explicitly, unlike the options above it.
    agentRcv_->setEnabled(true);
    status_->clearMessage();
}

void MAPI::Main() {
    Fill();
    // Centred only when neither maximised, minimised nor full screen.
    if (windowState() == Qt::WindowNoState) Form_Center(this);
    exec();
}

void MAPI::Save_Click() {
    // A reference: every assignment below changes the shared settings at once.
    MailSettings& s = Bsmtp();
    // The Outlook option cannot be set in this program.
    outlookOn_->setChecked(false);
    s.interval = interval_->currentText().toStdString();
    s.pop_server = text_of(pop_);
    s.smtp_server = text_of(smtp_);
    s.agent = text_of(agent_);
    s.password = text_of(pwd_);
    s.port = text_of(port_);
    s.outlook_path = text_of(outlook_);
    s.outlook = on(outlookOn_);
    s.spool_root = text_of(folder_);
    s.archive = on(archive_);
    s.pop_keep = on(popKeep_);
    s.support_address = text_of(call_);
    s.fault_mail = on(fault_);
    s.agent_receive = on(agentRcv_);
    s.permission = on(permission_);
    s.wakeup = on(wakeup_);
    s.wakeup_time = wakeupTime_->currentText().toStdString();
    s.auth = auth_->currentText().toStdString();
    s.signature_on = on(signatureOn_);
    QString sig = signature_->toPlainText();
    // LF back to CRLF: "a\nb" is stored as "a\r\nb".
    sig.replace("\n", "\r\n");
    s.signature = sig.toStdString();
    // Warnings only: the save goes on whatever the server name begins with.
    if (starts_with_digit(s.pop_server)) Msg_Box("POP 先頭が数値のドメイン名は、動作しない場合があります");
    if (starts_with_digit(s.smtp_server)) Msg_Box("SMTP 先頭が数値のドメイン名は、動作しない場合があります");
    status_->showMessage(BSMTP_INI_SAVE() ? "保存しました" : "保存できません");
}

void MAPI::Auth_Click() {
    const std::string agent = text_of(agent_);
    // The @ check applies only to the SMTP choice; under POP any address is tried.
    if (auth_->currentText() == "SMTP" && agent.find('@') == std::string::npos) {
        Msg_Box("Agent Addressに @ アドレスを入れてください");
        return;
    }
    // Both choices are checked through the POP login against the POP server field.
    const int ok = POP_Auth_Chk(agent, text_of(pwd_), text_of(pop_));
    Msg_Box(ok ? std::string("OK") : POP_Last_Error());
}

void MAPI::Test_Click() {
    if (!yes("TEST SEND !")) return;
    // An empty answer means the mail went out; otherwise it is the error shown.
    const std::string answer = Call_Mail("MAPI 送信", "TEST");
    Msg_Box(answer.empty() ? std::string("OK") : answer);
}

void MAPI::Pwd_DoubleClick() {
    // Masking again needs no question; only unmasking does.
    if (pwd_->echoMode() != QLineEdit::Password) {
        pwd_->setEchoMode(QLineEdit::Password);
        return;
    }
    // The password window: masked, and no way to the clipboard.
    Pop_PWD ask(this);
    // The field is unmasked only when the check succeeds; a failed or cancelled check leaves it
    // masked.
    if (ask.Main_Check(Install_Setting(kSetMailUnmask, "mosqid"), true, "パスワード", true))
        pwd_->setEchoMode(QLineEdit::Normal);
}

void MAPI::Outlook_Click() {
    std::string start = text_of(outlook_);
    // An empty field starts the dialog at the desktop's mail client.
    if (start.empty()) start = Mail_Client_Program();
    std::string chosen;
    if (Ui().OpenFileName("", start, "プログラム|*", chosen) && !chosen.empty()) outlook_->setText(q(chosen));
}

void MAPI::Folder_Click() {
    std::string chosen;
    // An empty field starts the dialog at the spool folder in use.
    const std::string start = folder_->text().isEmpty() ? Bsmtp().spool : text_of(folder_);
    if (Ui().BrowseFolder("", start, chosen) && !chosen.empty()) folder_->setText(q(chosen));
}

void MAPI::List_Click(bool allow) {
    // The list files' paths come from the settings, which may not be loaded yet.
    Bsmtp_Ensure_Loaded();
    const std::string file = allow ? Bsmtp().mail_ok : Bsmtp().mail_ng;
    std::string text;
    Pop_txt editor(this);
    (void)editor.Main(text, file, allow ? "許可メールアドレス" : "否許可メールアドレス", true, false, true);
    // Drops the cached lists so the edited files are read again at the next use.
    Mail_Lists_Forget();
}

// A double click on the folder field opens that folder, or the spool folder in use when the field
// is empty, on the desktop.
bool MAPI::eventFilter(QObject* o, QEvent* e) {
    if (o == folder_ && e->type() == QEvent::MouseButtonDblClick) {
        const std::string folder = folder_->text().isEmpty() ? Bsmtp().spool : text_of(folder_);
        (void)Desktop_Open(folder);
        // Consumed, so the field does not also select a word.
        return true;
    }
    // Every other event and object goes on to the default handling.
    return QDialog::eventFilter(o, e);
}

} // namespace trv
