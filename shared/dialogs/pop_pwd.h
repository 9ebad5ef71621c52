#pragma once
// Password entry, and the check of an entry against an expected password.
#include <QDialog>
#include <string>

class QLineEdit;

namespace trv {

class Pop_PWD : public QDialog {
public:
    explicit Pop_PWD(QWidget* parent = nullptr);
    // true when confirmed ("実行"); the entry is returned in `password`,
    // which otherwise becomes "".
    bool Main(std::string& password, bool mask, const std::string& title, bool modal);
    // Asks until the entry equals `expected` (letter case aside) or the user
    // cancels; true when it matched.
    bool Main_Check(const std::string& expected, bool mask, const std::string& title, bool modal);

private:
    QLineEdit* box_;
    bool ok_ = false;
};

} // namespace trv
