#pragma once
// Questions, message boxes and timed notices go through this one interface.
// The windows install a Qt implementation at start-up; without a display the
// headless answers apply; tests install their own answers.
#include <string>
#include <vector>

namespace trv {

// Answers by the numbers the programs' message boxes return (Msg_Box).
enum class Answer : int { None = 0, Ok = 1, Cancel = 2, Abort = 3, Retry = 4, Ignore = 5, Yes = 6, No = 7 };

enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel, AbortRetryIgnore, RetryCancel };
enum class Icon { None, Info, Question, Exclamation, Critical };
// How a line of text is typed: with the input method on (kana-kanji
// conversion), off (direct input), or masked as a password.
enum class InputMode { Kanji, Direct, Masked };

class UiPort {
public:
    virtual ~UiPort() = default;
    // Shows a message and returns the user's answer.
    virtual Answer Message(const std::string& text, const std::string& title, Buttons buttons, Icon icon,
                           Answer default_answer) = 0;
    // Asks for one line of text; false when cancelled.
    virtual bool Input(const std::string& prompt, const std::string& title, std::string& value,
                       InputMode mode) = 0;
    // Asks for a file name to save under (`filter` as for OpenFileName, ""
    // for every file); false when cancelled.
    virtual bool SaveFileName(const std::string& title, const std::string& start, const std::string& filter,
                              std::string& chosen) = 0;
    // Asks for an existing file to open (`filter` "description|pattern|..."
    // as "PDF|*.pdf|すべて(*.*)|*.*"); false when cancelled.
    virtual bool OpenFileName(const std::string& title, const std::string& start, const std::string& filter,
                              std::string& chosen) {
        (void)title, (void)start, (void)filter, (void)chosen;
        return false;
    }
    // Asks for a folder; false when cancelled.
    virtual bool BrowseFolder(const std::string& title, const std::string& start, std::string& chosen) {
        (void)title, (void)start, (void)chosen;
        return false;
    }
    // A notice that closes by itself after `seconds` (timed message window).
    // Without windows it goes to standard error.
    virtual void Notice(const std::string& text, const std::string& caption, int seconds);
    // Lets the window system run for a moment (no-op without windows).
    virtual void ProcessEvents() {}
    [[nodiscard]] virtual bool Interactive() const = 0;
};

// The answer a run without windows gives: OK, No unless the caller's default
// is Yes, Cancel unless it is OK, Abort for Retry/Ignore/Abort.
[[nodiscard]] Answer Headless_Answer(Buttons buttons, Answer default_answer);

// No display: messages go to standard error and the error log, Yes/No takes
// its default ("No" unless the caller names another), Retry/Ignore/Abort answers Abort.
class HeadlessUi : public UiPort {
public:
    Answer Message(const std::string& text, const std::string& title, Buttons buttons, Icon icon,
                   Answer default_answer) override;
    bool Input(const std::string&, const std::string&, std::string&, InputMode) override { return false; }
    bool SaveFileName(const std::string&, const std::string&, const std::string&, std::string&) override {
        return false;
    }
    [[nodiscard]] bool Interactive() const override { return false; }
};

// The port in use. Defaults to HeadlessUi.
UiPort& Ui();
// Installs a port (the caller keeps ownership); nullptr restores the headless one.
void Ui_Set(UiPort* port);

// True when a display is available for windows: DISPLAY or WAYLAND_DISPLAY set,
// and QT_QPA_PLATFORM not "offscreen"/"minimal".
[[nodiscard]] bool Has_Display();

// A message box answered by number: 1 (OK) / 6 (Yes) / 7 (No) ...; title "確認" by default.
int Msg_Box(const std::string& text, Buttons buttons = Buttons::Ok, const std::string& title = "確認",
            Icon icon = Icon::None, Answer default_answer = Answer::None);

} // namespace trv
