#pragma once
// The registration form "個人ＩＤ登録": the user's name, login, ID, folders
// and workflow-board login, kept in trv_uid.dat.
#include "shared/session/identity.h"

#include <QDialog>
#include <string>

class QLineEdit;

namespace trv {

class pop_uid : public QDialog {
public:
    explicit pop_uid(QWidget* parent = nullptr);
    // Fills the boxes (Uid_Load_ini) and shows the form modally.
    void Main(const std::string& message);
    // "" once closed with "閉".
    [[nodiscard]] const std::string& Msg() const { return msg_; }
    // "保存": refused (with the question) while the ID is empty. 1 saved.
    int Save();

protected:
    void closeEvent(QCloseEvent* e) override;
    void reject() override {}

private:
    QLineEdit* box(const char* name);
    std::string msg_;
};

// Installs the form as the identity's registration form.
void Uid_Form_Install();

} // namespace trv
