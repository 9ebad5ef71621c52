/*
 * A UiPort for tests that replays answers and texts prepared in advance, in order, instead of
 * showing windows, and records every question and notice so a test can check what was asked.
 * Message, Input and the file and folder pickers append to asked. Message takes the next queued
 * Answer, while the text-returning calls draw from inputs and report false once it is used up.
 * OpenFileName and BrowseFolder go through SaveFileName, so all three share the inputs queue and
 * record the start path as the text. Interactive reports true, so code under test takes its
 * windowed branches.
 */
#pragma once
// Answers given in advance, in order, for tests; records what was asked.
#include "shared/ui.h"

#include <deque>
#include <string>
#include <vector>

namespace trv {

class ScriptedUi : public UiPort {
public:
    struct Asked {
        std::string text, title;
        Buttons buttons;
    };
    std::deque<Answer> answers;     // next answers; when empty, the headless answer
    std::deque<std::string> inputs; // next texts for Input / SaveFileName / OpenFileName / BrowseFolder
    std::vector<Asked> asked;
    std::vector<std::string> notices; // "caption|text" of each notice shown

    Answer Message(const std::string& text, const std::string& title, Buttons buttons, Icon,
                   Answer default_answer) override {
        asked.push_back({text, title, buttons});
        // With no queued answer, the result is whatever Headless_Answer gives for these buttons
        // and default, as code without windows would get.
        if (answers.empty()) return Headless_Answer(buttons, default_answer);
        Answer a = answers.front();
        answers.pop_front();
        return a;
    }
    bool Input(const std::string& prompt, const std::string& title, std::string& value, InputMode) override {
        asked.push_back({prompt, title, Buttons::OkCancel});
        return next_input(value);
    }
    bool SaveFileName(const std::string& title, const std::string& start, const std::string&,
                      std::string& chosen) override {
        asked.push_back({start, title, Buttons::OkCancel});
        return next_input(chosen);
    }
    bool OpenFileName(const std::string& title, const std::string& start, const std::string& filter,
                      std::string& chosen) override {
        return SaveFileName(title, start, filter, chosen);
    }
    bool BrowseFolder(const std::string& title, const std::string& start, std::string& chosen) override {
        return SaveFileName(title, start, "", chosen);
    }
    void Notice(const std::string& text, const std::string& caption, int) override {
        notices.push_back(caption + "|" + text);
    }
    [[nodiscard]] bool Interactive() const override { return true; }

private:
    bool next_input(std::string& out) {
        if (inputs.empty()) return false;
        out = inputs.front();
        inputs.pop_front();
        return true;
    }
};

} // namespace trv
