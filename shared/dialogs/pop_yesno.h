#pragma once
// A Yes/No question that answers by itself: after the given seconds (the
// caption counting down) the preset answer is returned.
#include <QDialog>
#include <string>

class QLabel;
class QPushButton;
class QTimer;

namespace trv {

class POP_YESNO : public QDialog {
public:
    explicit POP_YESNO(QWidget* parent = nullptr);
    // "YES", "NO" or "X". The default "OK" reads as "YES"; an empty default is "YES".
    std::string Main(QWidget* owner, const std::string& message, const std::string& defaultAnswer, int seconds,
                     bool modal);
    // One second of the countdown.
    void Tick();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void answer(const std::string& a);
    QLabel* text_;
    QPushButton *yes_, *no_, *x_;
    QTimer* timer_;
    std::string preset_, answer_;
    int count_ = 0;
};

} // namespace trv
