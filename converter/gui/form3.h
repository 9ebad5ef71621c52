#pragma once
// The page-extraction window: cuts a page range out of the main window's
// output into "<base>-2.<ext>" and can write it back over the output.
#include <QDialog>
#include <string>

class QComboBox;
class QLineEdit;
class QStatusBar;

namespace trv {

class Form3 : public QDialog {
public:
    explicit Form3(QWidget* parent = nullptr);
    // Shows the window modally for the output `<workFolder><outputName>` (the
    // main window's name box); the lists keep what they showed last time.
    void ShowPageExtraction(const std::string& workFolder, const std::string& outputName);
    // The output the window works on, without showing it.
    void SetOutput(const std::string& workFolder, const std::string& outputName);

    void Run_Click();      // 実行
    void Display_Click();  // 表示
    void Clip_Click();     // CLip↓
    void Save_Click();     // 保存
    void Close_Click();    // 閉

    // The path of the extracted file; "" when the box is empty.
    [[nodiscard]] std::string ExtractedPath() const;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void reject() override;

private:
    void status(const std::string& text);
    std::string work_, output_;
    QComboBox* combo1_[2];
    QLineEdit* text1_;
    QStatusBar* status_;
    QPoint pressAt_;
};

} // namespace trv
