#pragma once
// The text viewer and editor: a text, optionally tied to a file it saves
// and deletes; it closes only through "戻る" and remembers its place.
#include <QDialog>
#include <string>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStatusBar;

namespace trv {

class Pop_txt : public QDialog {
public:
    explicit Pop_txt(QWidget* parent = nullptr);
    // true when closed with "戻る" (the box's text is returned in `text`).
    bool Main(std::string& text, const std::string& file, const std::string& caption, bool modal, bool readOnly,
              bool kanji);
    // "<program folder><program>_pop_txt.sav".
    [[nodiscard]] static std::string PlacePath();

protected:
    void closeEvent(QCloseEvent* e) override;
    void reject() override {}

private:
    void back();
    QLineEdit* path_;
    QPlainTextEdit* box_;
    QPushButton *save_, *del_;
    QStatusBar* status_;
    std::string file_;
    bool done_ = false;
};

} // namespace trv
