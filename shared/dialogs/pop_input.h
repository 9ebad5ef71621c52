#pragma once
// One line of text asked for (Pop_Input), or several (Pop_InputBox).
#include <QDialog>
#include <string>

class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace trv {

class Pop_Input : public QDialog {
public:
    explicit Pop_Input(bool multiLine = false, QWidget* parent = nullptr);
    // Returns the entered text and writes it back into `text`; "戻る", Esc
    // and the close box give back the text the window was opened with.
    std::string Main(const std::string& prompt, const std::string& title, std::string& text, bool kanji,
                     bool password, bool topmost, bool modal);
    // "OK" or "NG" after Main.
    [[nodiscard]] const std::string& Answer() const { return answer_; }

protected:
    void reject() override;

private:
    [[nodiscard]] QString text() const;
    void set_text(const QString& t);
    void ok();
    QLabel* prompt_;
    QLineEdit* line_ = nullptr;
    QPlainTextEdit* box_ = nullptr;
    QString opened_;
    std::string answer_;
};

// The multi-line form: a fixed border and no taskbar entry.
class Pop_InputBox : public Pop_Input {
public:
    explicit Pop_InputBox(QWidget* parent = nullptr);
};

} // namespace trv
