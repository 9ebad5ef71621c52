#pragma once
// The mail program window "MAPI 送信": how a command-line job is handed over
// (the desktop's mail path, the desktop mail client, or another program) and
// the default copies. Its menu opens the SMTP settings window.
#include <QDialog>

class QComboBox;
class QLineEdit;
class QStatusBar;

namespace trv {

class Form1 : public QDialog {
public:
    explicit Form1(QWidget* parent = nullptr);
    // Fills the controls from the settings file.
    void Fill();
    // "保存": the choice, the program path and the copies into the file.
    void Save_Click();
    // " Mail .EXE *": a program chosen in the file dialog goes into the path field.
    void Exe_Click();
    // The menu's SMTP settings window.
    void Smtp_Click();

private:
    QComboBox* choice_;
    QLineEdit *program_, *cc_, *bcc_;
    QStatusBar* status_;
};

// Shows the window until it is closed (the program then ends). 0.
int Form1_Run();

} // namespace trv
