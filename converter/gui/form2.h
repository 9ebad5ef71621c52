#pragma once
// The settings window: the converter's settings, the set-up of Ghostscript
// and of the converter's printer, the mail settings and the desktop entries.
#include "converter/settings.h"

#include <QDialog>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QGridLayout;
class QMenuBar;
class QLineEdit;
class QPushButton;
class QStatusBar;

namespace trv {

class Form2 : public QDialog {
public:
    explicit Form2(QWidget* mainWindow = nullptr);
    // Fills the window from the settings file and shows it modally.
    void ShowSettings();
    // Fills the window without showing it (ShowSettings' first steps).
    void Fill();
    // "保存": the settings file and the viewer file of the chosen format.
    void Save_Click();
    // " 出力プリンタ *": the printer window; a non-empty answer replaces the box.
    void Printer_Click();
    // "設定" beside " PDF Security*": the PDF security window; confirmed, the record is saved.
    void Security_Click();
    // "認証": the login test with the board values in the window; the answer
    // goes to the status bar and a "確認" box.
    void BoardLogin_Click();
    // "開く": the board's index page in the browser.
    void BoardIndex_Click();

protected:
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    // The window's parts, top to bottom; `r` is the next row of the grid.
    void build_top_rows(QGridLayout* grid, int& r);
    void build_conversion_frame(QGridLayout* grid, int& r);
    void build_program_rows(QGridLayout* grid, int& r);
    void build_board_frame(QGridLayout* grid, int& r);
    void build_menus(QMenuBar* bar);
    void format_changed();
    void viewer_click();
    // The board values as the window holds them, over the settings in memory.
    [[nodiscard]] ConverterSettings board_values() const;
    QWidget* main_;
    QLineEdit *folder_, *printer_, *ango_, *viewer_, *mailTo_;
    QComboBox *nameMode_, *format_, *compression_, *resolution_, *colour_, *fep_;
    QCheckBox *autoConv_, *fileDate_, *pdfView_, *mailCheck_;
    // The workflow board.
    QCheckBox* wfMain_;
    QLineEdit *wfCgi_, *wfUser_, *wfPasswd_, *bbsName_;
    QComboBox *bbsType_, *bbsPosition_, *bbsId_;
    QPushButton* sendTo_;
    QStatusBar* status_;
};

} // namespace trv
