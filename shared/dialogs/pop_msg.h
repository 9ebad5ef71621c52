#pragma once
// The timed message window: the caption counts the seconds down and the
// window closes by itself; Enter closes it, a click hides it.
#include <QDialog>
#include <string>

class QLabel;
class QTimer;

namespace trv {

class Pop_msg : public QDialog {
public:
    explicit Pop_msg(QWidget* parent = nullptr);
    // Shows `message`; with `seconds` > 0 the countdown runs and a modeless
    // call returns once it has ended.
    void Main(const std::string& message, int seconds, bool modal, const std::string& caption);
    // One second of the countdown.
    void Tick();
    [[nodiscard]] int Count() const { return count_; }

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;

private:
    QLabel* text_;
    QTimer* timer_;
    int count_ = 0;
};

} // namespace trv
