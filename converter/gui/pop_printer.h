#pragma once
// The printer choice of the settings window.
#include <QDialog>
#include <string>

namespace trv {

// The printer choice ("プリンタ選択"): the chosen printer, or "".
class Pop_Printer : public QDialog {
public:
    explicit Pop_Printer(QWidget* parent = nullptr);
    // Lists the printers and selects `current` (the default printer when empty).
    void Fill(const std::string& current);
    std::string Main(const std::string& current);
    [[nodiscard]] const std::string& Msg() const { return msg_; }

private:
    std::string msg_;
};

} // namespace trv
