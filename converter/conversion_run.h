#pragma once
// What the main window does with one result: the name it shows, the
// re-conversion of the kept PostScript, the rename, and the deliveries
// (show, mail, save a copy, delete, quit, copy the path). No windows here:
// questions go through the question interface (shared/ui.h), so the same
// procedures run under the windows, headless and in tests.
#include "converter/settings.h"

#include <string>

namespace trv {

// One result as a main window holds it. Several windows may be open in one
// session process, so each keeps its own job rather than the process's.
struct ResultView {
    std::string name;       // the name box: file name only, the folder is WorkFolder
    std::string firstBase;  // base name of the output as first shown
    std::string psFile;     // the kept PostScript (JobPsFile)
    std::string outFile;    // the output's full path (JobOutFile)
    int pdfImg = 0;         // 1: the output is a PDF of page images
};

// The format list of the main window, in its order.
inline constexpr const char* kResultFormats[] = {"PDF", "PDFimg", "TIF", "BMP", "JPG", "PNG", "GIF"};

// A byte count as "###,###,###,##0".
[[nodiscard]] std::string Size_Text(long long bytes);

// Fills the view for `fileName` (the name box and the first base name).
void Result_Open(ResultView& v, const std::string& fileName);
// `<WorkFolder><name box>`.
[[nodiscard]] std::string Result_Path(const ResultView& v, const ConverterSettings& s);
// The entry the format list selects: "PDFimg" for a PDF of page images, else OutputFormat.
[[nodiscard]] std::string Result_ListFormat(const ResultView& v, const ConverterSettings& s);
// "<name> = <size>", "" for an empty name.
[[nodiscard]] std::string Result_Status(const ResultView& v, const ConverterSettings& s);
// True when the security menus are shown: the PDF security program exists
// (the one the settings name, else the record's, else our installed tool).
[[nodiscard]] bool Result_SecurityShown(const ConverterSettings& s);
// The security step of showing a result: loads the user's PDF security record
// (which asks for a master password when a tool is set up without one).
// Showing never protects the output: only "セキュリティ" (SecureOutput) does.
void Result_LoadSecurity();

// "変換": the kept PostScript converted again into `listFormat`. Fills
// `status` with "変換終了 <size>". 0 when there is no PostScript (nothing done).
int Reconvert(ResultView& v, ConverterSettings& s, const std::string& listFormat, std::string& status);

// The new name for a rename answer: trimmed, spaces to "_", the current
// extension appended when the answer's differs, cleaned. "" cancels (empty
// answer) and the current name means nothing to do.
[[nodiscard]] std::string Rename_Target(const std::string& current, const std::string& answer);
// "Name↓": asks "ファイル名の変更" and renames the output. 1 renamed, 0 not.
int RenameOutput(ResultView& v, const ConverterSettings& s);

// "表示": the viewer of the listed format when View-II is on, else the
// desktop's application. 0 and a message when the file is missing.
int Result_Display(const ResultView& v, const ConverterSettings& s, const std::string& listFormat);
// "Viewer-II": the viewer of the listed format, when one is set. 1 started.
int Result_ViewerII(const ResultView& v, const ConverterSettings& s, const std::string& listFormat);

// The mail sender's job line: "<path>/<to>/<name>/<name>/TRUE//".
[[nodiscard]] std::string Mail_JobLine(const ResultView& v, const ConverterSettings& s);
// "Mail": starts the mail sender with the job line (not waited for). `status`
// says what happened. 1 started, 0 not (missing file or program).
int Result_Mail(const ResultView& v, const ConverterSettings& s, std::string& status);

// "保存": a copy of the output under a name the user picks; the output's own
// extension stays. `settingsPath` receives a changed SaveFolder. 1 copied.
int Result_Save(const ResultView& v, ConverterSettings& s, const std::string& settingsPath, std::string& status);

// "削除": asks, removes the PostScript, trashes the output (an image output
// with its further page files "<base>_2<ext>" ...) and deletes the other
// files of its base names. True when the window should close (the
// output is gone).
[[nodiscard]] bool Result_Delete(const ResultView& v, const ConverterSettings& s);
// "終了": asks whether to delete the files (as "削除"); the window closes in any case.
void Result_Quit(const ResultView& v, const ConverterSettings& s);
// "CLip↓": the full path to the clipboard; the status text.
[[nodiscard]] std::string Result_Clip(const ResultView& v, const ConverterSettings& s);

} // namespace trv
