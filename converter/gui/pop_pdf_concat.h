#pragma once
// Where the PDF tools and what they need come from ("PDF Security concat Setup").
#include <QDialog>
#include <string>

class QPushButton;

namespace trv {

class Pop_Pdf_concat : public QDialog {
public:
    explicit Pop_Pdf_concat(QWidget* parent = nullptr);
    // Shows the window modally.
    void ShowToolDownloads();

    // "開く" of row `row` (0 the tools, 1 and 2 the run-time libraries).
    void Open_Click(int row);
    // "設置".
    void Setup_Click();

    // The page each row opens.
    [[nodiscard]] static std::string RowPage(int row);
    // True when the system version `release` ("6.1.0-13-amd64") is later than
    // `than` ("2.5.0.2195"), compared number by number.
    [[nodiscard]] static bool LaterThan(const std::string& release, const std::string& than);

private:
    QPushButton* open_[3];
    QPushButton* setup_;
};

// An installer of the tools lying in the program folder ("" when none).
[[nodiscard]] std::string PdfTool_Installer();

} // namespace trv
