#pragma once
// "GS SETUP": where the PostScript interpreter is, and the set-up of what is
// missing on this machine (the interpreter, the converter's printer).
#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;
class QStatusBar;

namespace trv {

class Pop_GS : public QDialog {
public:
    explicit Pop_GS(QWidget* parent = nullptr);
    // Fills the window and shows it modally.
    void Main();
    // Fills the window: the interpreter found, the program button, the status line.
    void Fill();
    // "セットアップ": the interpreter, then the converter's printer, then the
    // printer settings of the desktop.
    void Setup_Click();
    // "閉": keeps an existing interpreter named in the box as the one to use.
    void Close_Click();

private:
    QLineEdit* box_;
    QComboBox* list_;
    QPushButton* change_;
    QStatusBar* status_;
};

} // namespace trv
