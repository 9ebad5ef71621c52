#pragma once
// Where the PostScript interpreter is, and the set-up of what is missing.
#include <QDialog>
#include <string>
#include <vector>

namespace trv {

// "GS SETUP": where the interpreter is, and what to install when it is missing.
class Pop_GS : public QDialog {
public:
    explicit Pop_GS(QWidget* parent = nullptr);
    void Main();
    // The commands "セットアップ" runs for what is missing: the interpreter
    // through the package manager, the converter's printer.
    [[nodiscard]] static std::vector<std::vector<std::string>> SetupCommands(bool haveGs, bool root);
};

} // namespace trv
