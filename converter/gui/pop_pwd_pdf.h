#pragma once
// The PDF security window: the PDF tool, the master and user passwords, what
// a reader of a protected output may do, and the cipher.
#include <QDialog>
#include <string>

class QCheckBox;
class QComboBox;
class QEventLoop;
class QLineEdit;
class QPushButton;

namespace trv {

class Pop_PWD_PDF : public QDialog {
public:
    explicit Pop_PWD_PDF(QWidget* parent = nullptr);

    // Shows the window on the passed values and waits until "設定 OK" or "閉"
    // (closing the window counts as "閉"). Confirmed: the four values take
    // the window's, the record takes "暗号化" and the cipher, and true is
    // returned; otherwise they stay as passed.
    bool Main(std::string& userPasswd, std::string& masterPasswd, std::string& permissions, int& showPasswd,
              bool modal, const std::string& title);

    void Ok_Click();     // 設定 OK (refused, with a notice, while the master password is empty)
    void Close_Click();  // 閉
    void Reset_Click();  // リセット
    void Save_Click();   // 保存: the window's values into the user's PDF security record
    void Tool_Click();   // " CONCAT指定*": choose the PDF tool

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void reject() override;

private:
    struct Values {
        std::string tool, user, master, permissions;
        int show = 0, bits = 128;
    };
    void fill(const Values& v);
    void show_clear(bool clear);
    void finish(bool ok);

    QLineEdit *tool_, *master_, *user_;
    QCheckBox *print_, *edit_, *ango_, *visible_;
    QComboBox* cipher_;
    Values remembered_;
    QEventLoop* wait_ = nullptr;
    bool ok_ = false;
};

// The window the core's ShowPdfSecurityWindow opens.
bool PdfSecurityWindow_Run(std::string& userPasswd, std::string& masterPasswd, std::string& permissions,
                           int& showPasswd, bool modal, const std::string& title);

} // namespace trv
