#pragma once
// Questions answered in advance for the converter's window and delivery
// tests: message answers and texts are taken in order, and every question is
// recorded so a test can tell what the user was asked.
#include "shared/ui.h"

#include <deque>
#include <string>
#include <vector>

namespace conv_test {

class AnswersUi : public trv::UiPort {
public:
    std::deque<trv::Answer> answers;  // next message answers; when empty, No/Ok
    std::deque<std::string> texts;    // next texts for input and file dialogs; empty = cancelled
    std::vector<std::string> asked;   // "title|text" of each message and input
    std::vector<std::string> notices;
    std::vector<trv::InputMode> modes;  // the input mode of each text asked for
    std::vector<std::string> filters;   // the filter of each save dialog

    trv::Answer Message(const std::string& text, const std::string& title, trv::Buttons buttons, trv::Icon,
                        trv::Answer) override {
        asked.push_back(title + "|" + text);
        if (!answers.empty()) {
            trv::Answer a = answers.front();
            answers.pop_front();
            return a;
        }
        return buttons == trv::Buttons::Ok ? trv::Answer::Ok : trv::Answer::No;
    }
    bool Input(const std::string& prompt, const std::string& title, std::string& value, trv::InputMode mode) override {
        asked.push_back(title + "|" + prompt);
        modes.push_back(mode);
        return next(value);
    }
    bool SaveFileName(const std::string&, const std::string&, const std::string& filter, std::string& chosen) override {
        filters.push_back(filter);
        return next(chosen);
    }
    bool OpenFileName(const std::string&, const std::string&, const std::string&, std::string& chosen) override {
        return next(chosen);
    }
    bool BrowseFolder(const std::string&, const std::string&, std::string& chosen) override { return next(chosen); }
    void Notice(const std::string& text, const std::string& caption, int) override {
        notices.push_back(caption + "|" + text);
    }
    [[nodiscard]] bool Interactive() const override { return true; }

private:
    bool next(std::string& out) {
        if (texts.empty()) return false;
        std::string t = texts.front();
        texts.pop_front();
        if (t.empty()) return false;
        out = t;
        return true;
    }
};

// Installs the answers for one scope.
class UseUi {
public:
    explicit UseUi(trv::UiPort& ui) { trv::Ui_Set(&ui); }
    ~UseUi() { trv::Ui_Set(nullptr); }
    UseUi(const UseUi&) = delete;
    UseUi& operator=(const UseUi&) = delete;
};

} // namespace conv_test
