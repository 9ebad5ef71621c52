#pragma once
// The SMTP settings window: servers, port, sender and password, the spool
// folder, the allow and deny lists, the standard signature and the
// support-call mails, all kept in "<program>_MAIL.INI".
#include <QDialog>

class QCheckBox;
class QComboBox;
class QGridLayout;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStatusBar;

namespace trv {

class MAPI : public QDialog {
public:
    explicit MAPI(QWidget* parent = nullptr);
    // Loads the settings, fills the window and shows it modally.
    void Main();
    // Main's first steps, without showing the window.
    void Fill();
    // "保存": every control into the settings, then the file. Warnings only.
    void Save_Click();
    // "認証": the POP login with the fields' address, password and server.
    void Auth_Click();
    // "試験送信": asks, then mails the support-call address.
    void Test_Click();
    // " Passwd +" double-clicked: unmask after the unmask word, or mask again.
    void Pwd_DoubleClick();
    // " OutLook EXE *": a program from the file dialog.
    void Outlook_Click();
    // " Bsmtp_Folder +": a folder from the folder dialog.
    void Folder_Click();
    // "OK" / "NG": the allow or deny list in the text editor, then read again.
    void List_Click(bool allow);

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    // The window's parts, top to bottom; `r` is the next row of the grid.
    void build_server_rows(QGridLayout* grid, int& r);
    void build_option_rows(QGridLayout* grid, int& r);
    void build_frames(QGridLayout* grid, int& r);
    QComboBox *interval_, *wakeupTime_, *auth_;
    QLineEdit *pop_, *smtp_, *agent_, *pwd_, *pwd2_, *port_, *outlook_, *folder_, *call_;
    QCheckBox *outlookOn_, *archive_, *popKeep_, *bcc_, *wakeup_, *fault_, *agentRcv_, *permission_, *signatureOn_;
    QPushButton* start_;
    QGroupBox* callFrame_;
    QPlainTextEdit* signature_;
    QStatusBar* status_;
};

} // namespace trv
