/*
 * Shows and saves the user's registration record through one form. The constructor builds one line
 * edit per entry of kFields, named after the entry. Main fills the edits from Uid_Load_ini by
 * position in kFields, and Save reads them back by name into Uid_Save_Ini. Entries without a label
 * still get an edit: it is hidden but carries its loaded value through to the save. The form is
 * modal; Uid_Form_Install makes it the registration form, building a new one for each request.
 */
#include "shared/dialogs/pop_uid.h"
#include "shared/files/file_dialogs.h"

#include "shared/dialogs/forms.h"
#include "shared/files/fileops.h"
#include "shared/runtime/ui.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace trv {

namespace {

// The name is both the edit's object name and the key that box() and Save look it up by.
struct Field {
    const char* name;
    const char* label;  // nullptr: a hidden field
    bool browse;
};
// The order must match the values array in Main, which fills the edits by index.
const Field kFields[] = {
    {"full_name", "*漢字名", false}, {"login", "*ﾛｸﾞｲﾝ名", false},     {"id", "*ＩＤ(3)", false},
    {"phone", nullptr, false},       {"fax", nullptr, false},             {"mail", nullptr, false},
    {"shared_root", "*共有Root", true}, {"trv_root", "*Trv_Root", true}, {"wf_url", " Wf_URL", false},
    {"wf_id", " Wf_ID", false},      {"wf_pwd", " Wf_PWD", false},
};

} // namespace

pop_uid::pop_uid(QWidget* parent) : QDialog(parent) {
    setObjectName("pop_uid");
    setWindowTitle("個人ＩＤ登録");
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    auto* grid = new QGridLayout(this);
    int row = 0;
    for (const Field& f : kFields) {
        auto* b = new QLineEdit(this);
        b->setObjectName(f.name);
        // Hidden edits take no grid row, so row counts only the visible entries.
        if (!f.label) {
            b->hide();
            continue;
        }
        grid->addWidget(new QLabel(f.label, this), row, 0);
        grid->addWidget(b, row, 1);
        if (std::string(f.name) == "id") {
            b->setMaxLength(3);
            grid->addWidget(new QLabel("001～999", this), row, 2);
        }
        if (std::string(f.name) == "wf_pwd") b->setEchoMode(QLineEdit::Password);
        if (f.browse) {
            auto* p = new QPushButton("参照", this);
            // Without this, Enter in an edit could set off the browse button instead of the form's
            // default.
            p->setAutoDefault(false);
            grid->addWidget(p, row, 2);
            connect(p, &QPushButton::clicked, this, [b] {
                // A cancelled browse returns empty and leaves the typed path as it was.
                std::string chosen = Path_Browse(b->text().toStdString());
                if (!chosen.empty()) b->setText(QString::fromStdString(chosen));
            });
        }
        ++row;
    }
    grid->addWidget(new QLabel("( * 印は必須項目です)", this), row++, 0, 1, 3);
    auto* save = new QPushButton("保存", this);
    auto* close = new QPushButton("閉", this);
    save->setObjectName("保存");
    close->setObjectName("閉");
    grid->addWidget(save, row, 1);
    grid->addWidget(close, row, 2);
    // The result is dropped: a refused or failed save leaves the form open with nothing changed.
    connect(save, &QPushButton::clicked, this, [this] { (void)Save(); });
    connect(close, &QPushButton::clicked, this, [this] {
        // Clearing msg_ marks the form as closed with "閉"; closing it from the title bar keeps
        // msg_.
        msg_.clear();
        done(0);
    });
}

// Finds the edit by the object name set from kFields.
QLineEdit* pop_uid::box(const char* name) { return findChild<QLineEdit*>(name); }

void pop_uid::Main(const std::string& message) {
    msg_ = message;
    Identity who;
    Uid_Load_ini(who);
    const std::string values[] = {who.full_name, who.login,       who.id,       who.phone,
                                  who.fax,       who.mail,        who.shared_root, who.trv_root,
                                  who.wf_url,    who.wf_id,       who.wf_pwd};
    for (std::size_t i = 0; i < std::size(kFields); ++i) box(kFields[i].name)->setText(QString::fromStdString(values[i]));
    Form_Center(this);
    exec();
}

int pop_uid::Save() {
    if (box("id")->text().isEmpty()) {
        (void)Msg_Box("ＩＤを入れてください", Notice_Buttons());
        return 0;
    }
    auto v = [this](const char* n) { return box(n)->text().toStdString(); };
    Identity who;
    who.full_name = v("full_name");
    who.login = v("login");
    who.id = v("id");
    who.phone = v("phone");
    who.fax = v("fax");
    who.mail = v("mail");
    who.shared_root = v("shared_root");
    who.trv_root = v("trv_root");
    who.wf_url = v("wf_url");
    who.wf_id = v("wf_id");
    who.wf_pwd = v("wf_pwd");
    // Uid_Save_Ini's 0 is mapped to 1, and any other result to 0.
    return Uid_Save_Ini(who) == 0 ? 1 : 0;
}

void pop_uid::closeEvent(QCloseEvent* e) {
    // The window is hidden rather than closed, so the dialog object stays alive.
    e->ignore();
    hide();
}

void Uid_Form_Install() {
    Uid_Form_Set([](const std::string& message) {
        // The form lives on the stack and is destroyed once Main's modal exec returns.
        pop_uid form;
        form.Main(message);
    });
}

} // namespace trv
