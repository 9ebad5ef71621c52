#pragma once
// The main window: one strip that shows one result (its name, a list of
// formats, the buttons that show, mail, save, delete or leave it).
#include "converter/conversion_run.h"
#include "converter/settings.h"

#include <QMainWindow>
#include <string>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QMimeData;
class QPushButton;

namespace trv {

class Form1 : public QMainWindow {
public:
    // `endsProgram`: closing the window ends the process (a job's own
    // window); in the session the window only closes.
    Form1(const ResultView& view, const ConverterSettings& settings, bool endsProgram, QWidget* parent = nullptr);

    // Shows the result: name box, list entry, menus, status, focus.
    void ShowResult();

    // The keys the window takes before its controls; true when handled.
    bool HandleKey(int key, Qt::KeyboardModifiers mods, QObject* target);
    // The drag's data: the output as a file (text/uri-list); nullptr when it does not exist.
    [[nodiscard]] QMimeData* OutputMimeData() const;
    [[nodiscard]] const ResultView& View() const { return view_; }
    [[nodiscard]] const ConverterSettings& WindowSettings() const { return s_; }
    [[nodiscard]] std::string PlacePath() const;

    void Command1_Click(int index);  // 表示, Mail, 保存, 削除, 終了
    void Reconvert_Click();          // 変換
    void Rename_Click();             // Name↓
    void Clip_Click();               // CLip↓
    void Security_Click();           // menu セキュリティ: protects a PDF output
    void Extract_Click();            // menu ページ抽出: the page-extraction window

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void place_controls();
    void status(const std::string& text);
    void security_menus();
    void settings_menu();
    void name_box_shows();

    ResultView view_;
    ConverterSettings s_;
    bool endsProgram_;
    int loadHeight_ = 0;
    QLabel* image2_;
    QComboBox* combo2_;
    QPushButton *command2_, *command3_, *command4_;
    QPushButton* command1_[5];
    QLineEdit* text1_;
    QAction *security_, *extract_;
    QPoint pressAt_;
};

// Opens a window for a result of this process and runs until it closes.
void MainWindow_Run(const std::string& fileName);

} // namespace trv
