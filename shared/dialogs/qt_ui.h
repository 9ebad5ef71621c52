#pragma once
// The windows' side of the question interface: real message boxes and dialogs.
#include "shared/ui.h"

class QLocale;

namespace trv {

class QtUi : public UiPort {
public:
    Answer Message(const std::string& text, const std::string& title, Buttons buttons, Icon icon,
                   Answer default_answer) override;
    bool Input(const std::string& prompt, const std::string& title, std::string& value, InputMode mode) override;
    bool SaveFileName(const std::string& title, const std::string& start, const std::string& filter,
                      std::string& chosen) override;
    bool OpenFileName(const std::string& title, const std::string& start, const std::string& filter,
                      std::string& chosen) override;
    bool BrowseFolder(const std::string& title, const std::string& start, std::string& chosen) override;
    void Notice(const std::string& text, const std::string& caption, int seconds) override;
    void ProcessEvents() override;
    [[nodiscard]] bool Interactive() const override { return true; }
};

// Installs QtUi when a display is there (a QApplication must exist); returns
// true when windows can be shown.
bool Ui_Install_Windows();

// Routes the platform clipboard to QClipboard (done by Ui_Install_Windows).
void Clipboard_Install_Qt();

// Qt's own texts (standard buttons, file dialogs) in Japanese when `locale`
// is Japanese and Qt's translations are installed. True when loaded.
bool Qt_Texts_Install(const QLocale& locale);

// Enter on a focused push or tool button presses it, as Space does (for the
// whole application).
void Enter_Presses_Buttons();

} // namespace trv
