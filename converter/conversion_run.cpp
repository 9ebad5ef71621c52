#include "converter/conversion_run.h"

#include "converter/board_link.h"
#include "converter/gs_engine.h"
#include "converter/pdf_concat.h"
#include "converter/mail_start.h"
#include "converter/page_names.h"
#include "converter/tif2pdf.h"
#include "shared/fileops.h"
#include "shared/platform/desktop.h"
#include "shared/platform/paths.h"
#include "shared/platform/process.h"
#include "shared/clip_text.h"
#include "shared/file_names.h"
#include "shared/number_format.h"
#include "shared/text_search.h"
#include "shared/ui.h"

#include <vector>

namespace trv {

namespace {

bool yes(const std::string& question) {
    return Msg_Box(question, Buttons::YesNo) == static_cast<int>(Answer::Yes);
}

// "<folder><base>.*": every file of one base name but `keep`. An empty base
// would match every dotted file of the folder, so it deletes nothing.
void delete_base(const std::string& folder, const std::string& base, const std::string& keep) {
    if (base.empty()) return;
    std::vector<std::string> names;
    (void)File_List(names, folder + base + ".*");
    for (const std::string& n : names)
        if (folder + n != keep) File_del(folder + n);
}

// An image output of several pages is one file a page: "<base>_2<ext>",
// "<base>_3<ext>" ... beside the first, as the interpreter and the imaging
// kit write them. Only image outputs have them, so a document's "x_2.PDF"
// of the user's own is never taken for one.
std::vector<std::string> page_files(const std::string& path) {
    const std::string ext = Str_UCase(Path_Split(path).ext);
    std::vector<std::string> pages;
    bool paged = false;
    for (const char* e : {".PNG", ".JPG", ".JPEG", ".BMP", ".PCX", ".GIF"}) paged = paged || ext == e;
    if (!paged) return pages;
    for (int n = 2; File_Exist(Gs_PagePath(path, n)); ++n) pages.push_back(Gs_PagePath(path, n));
    return pages;
}

// Removes the PostScript, trashes the output (with its further pages) and
// deletes the other files of its base names. An output the wastebasket did
// not take stays where it is: deleting it outright would leave the user no way back.
void remove_result(const ResultView& v, const ConverterSettings& s) {
    const std::string path = Result_Path(v, s);
    if (!v.psFile.empty()) File_del(v.psFile);
    for (const std::string& page : page_files(path)) (void)File_Trash(page);
    const std::string keep = File_Trash(path) == 1 ? std::string() : path;
    delete_base(s.WorkFolder, Path_Split(v.name).base, keep);
    if (v.firstBase != Path_Split(v.name).base) delete_base(s.WorkFolder, v.firstBase, keep);
}

int run_viewer(const std::string& viewer, const std::string& path) {
    std::vector<std::string> argv = Cmd_Split(viewer);
    if (argv.empty()) return 0;
    argv.push_back(path);
    return Process_Run(argv).started ? 1 : 0;
}

} // namespace

std::string Size_Text(long long bytes) {
    std::string digits = std::to_string(bytes < 0 ? 0 : bytes);
    return Num_Comma(digits);
}

void Result_Open(ResultView& v, const std::string& fileName) {
    v.name = fileName;
    v.firstBase = Path_Split(fileName).base;
}

std::string Result_Path(const ResultView& v, const ConverterSettings& s) { return s.WorkFolder + v.name; }

std::string Result_ListFormat(const ResultView& v, const ConverterSettings& s) {
    return v.pdfImg == 1 ? std::string("PDFimg") : s.OutputFormat;
}

std::string Result_Status(const ResultView& v, const ConverterSettings& s) {
    if (v.name.empty()) return {};
    return v.name + " = " + Size_Text(File_Size(Result_Path(v, s)));
}

bool Result_SecurityShown(const ConverterSettings& s) {
    if (!s.PdfAngoSoft.empty()) return File_Exist(s.PdfAngoSoft) == 1;
    return File_Exist(Pdf_Tool()) == 1;
}

void Result_LoadSecurity() { (void)LoadPdfSecurity(); }

int Reconvert(ResultView& v, ConverterSettings& s, const std::string& listFormat, std::string& status) {
    if (v.psFile.empty() || !File_Exist(v.psFile)) return 0;
    status = "変換開始";
    const std::string base = Path_Split(v.outFile.empty() ? v.name : v.outFile).base;
    s.OutputFormat = listFormat;
    std::string output = s.WorkFolder + base + "." + s.OutputFormat;
    if (listFormat == "PDF") {
        (void)GsPdfWrite(v.psFile, output, "a4", "pdfwrite", 0);
        v.pdfImg = 0;
    } else if (listFormat == "PDFimg") {
        s.OutputFormat = "TIF";
        const std::string tif = s.WorkFolder + base + ".TIF";
        output = s.WorkFolder + base + ".PDF";
        (void)GsConvert(v.psFile, tif, "TIF", s.Compression, s.Resolution, s.ColorMode, "a4");
        (void)TIF2PDF(tif, output);
        File_del(tif);
        v.pdfImg = 1;
    } else {
        (void)GsConvert(v.psFile, output, s.OutputFormat, s.Compression, s.Resolution, s.ColorMode, "a4");
        v.pdfImg = 0;
    }
    v.outFile = output;
    v.name = Path_FileName(output);
    status = "変換終了 " + Size_Text(File_Size(output));
    return 1;
}

std::string Rename_Target(const std::string& current, const std::string& answer) {
    std::string name = Str_Trim(answer, kWhiteSpace);
    if (name.empty()) return {};
    name = Str_Replace(name, " ", "_");
    const std::string ext = Path_Ext(current, 1);
    // A name without the output's extension would no longer open as what it is.
    if (!ext.empty() && Path_Ext(name, 1) != ext) name += "." + ext;
    (void)FileName_Clean(name, 2);
    return name;
}

int RenameOutput(ResultView& v, const ConverterSettings& s) {
    std::string answer = v.name;
    // The input method as the settings say: on for Japanese names, off for ASCII ones.
    const InputMode mode = s.NameFep == "日本語" ? InputMode::Kanji : InputMode::Direct;
    if (!Ui().Input("", "ファイル名の変更", answer, mode)) return 0;
    const std::string target = Rename_Target(v.name, answer);
    if (target.empty() || target == v.name) return 0;
    const std::string to = s.WorkFolder + target;
    if (File_Move(Result_Path(v, s), to) != 1) return 0;  // the name box keeps naming a file that exists
    v.name = target;
    v.outFile = to;
    return 1;
}

int Result_Display(const ResultView& v, const ConverterSettings& s, const std::string& listFormat) {
    const std::string path = Result_Path(v, s);
    if (!File_Exist(path)) {
        Msg_Box("ファイルがありません=" + path);
        return 0;
    }
    const std::string viewer = s.PdfView == 1 ? LoadViewer(listFormat) : std::string();
    if (!viewer.empty()) return run_viewer(viewer, path);
    return Desktop_Open(path);
}

int Result_ViewerII(const ResultView& v, const ConverterSettings& s, const std::string& listFormat) {
    const std::string path = Result_Path(v, s);
    if (!File_Exist(path)) return 0;
    const std::string viewer = LoadViewer(listFormat == "PDFimg" ? std::string("PDF") : listFormat);
    return viewer.empty() ? 0 : run_viewer(viewer, path);
}

std::string Mail_JobLine(const ResultView& v, const ConverterSettings& s) {
    const std::string to = s.MailToCheck == 1 ? s.MailTo : std::string();
    return Result_Path(v, s) + "/" + to + "/" + v.name + "/" + v.name + "/TRUE//";
}

int Result_Mail(const ResultView& v, const ConverterSettings& s, std::string& status) {
    if (!File_Exist(Result_Path(v, s))) return 0;
    if (s.WfMain == 1) {
        // The result goes to the workflow board instead: its edit page for the
        // chosen board kind opens in the browser; an unknown kind does nothing.
        if (OpenBoardEdit(s, Result_Path(v, s)) == 1) return 1;
        const bool known_kind = !Board_Edit_Address(s, 0).empty();
        if (known_kind) status = "ブラウザを起動できません";
        return 0;
    }
    const std::string program = Mail_Program();
    if (!File_Exist(program)) {
        status = "K3614 がありません: " + program;
        return 0;
    }
    const std::string to = s.MailToCheck == 1 ? s.MailTo : std::string();
    if (!Start_K3614(to, v.name, v.name, Result_Path(v, s), "TRUE", "", "")) {
        status = "K3614 を起動できません: " + program;
        return 0;
    }
    status = "K3614 でメールソフトに渡しました";
    return 1;
}

// The kinds the converter writes, then every file.
constexpr const char* kSaveFilter = "(*.PDF)|*.PDF|(*.TIF)|*.TIF|(*.JPG)|*.JPG|(*.BMP)|*.BMP|すべて(*.*)|*.*";

int Result_Save(const ResultView& v, ConverterSettings& s, const std::string& settingsPath, std::string& status) {
    const std::string path = Result_Path(v, s);
    if (!File_Exist(path)) {
        status = "not exist file " + path;
        return 0;
    }
    if (s.SaveFolder.empty()) s.SaveFolder = Path_Folder(path) + "/";
    std::string chosen;
    if (!Ui().SaveFileName("", Folder_Slash(s.SaveFolder) + v.name, kSaveFilter, chosen) || chosen.empty()) return 0;
    const PathParts c = Path_Split(chosen);
    const std::string folder = Folder_Slash(c.folder.empty() ? s.SaveFolder : c.folder);
    const std::string target = folder + c.base + Path_Split(path).ext;
    if (target == path) return 0;  // a copy onto itself would only empty it
    if (File_Exist(target)) {
        if (!yes("同じファイルが存在します．上書きしますか")) return 0;
        File_del(target);
    }
    const int copied = File_cpy(path, target) == 1 && File_Exist(target) ? 1 : 0;
    if (folder != Folder_Slash(s.SaveFolder)) {
        s.SaveFolder = folder;
        if (SaveSettings(s, settingsPath) != 0) status = "設定を保存できません: " + settingsPath;
    }
    return copied;
}

bool Result_Delete(const ResultView& v, const ConverterSettings& s) {
    const std::string path = Result_Path(v, s);
    if (!File_Exist(path)) return false;
    if (!yes("削除します")) return false;
    remove_result(v, s);
    return !File_Exist(path);
}

void Result_Quit(const ResultView& v, const ConverterSettings& s) {
    if (!File_Exist(Result_Path(v, s))) return;
    if (yes("ファイルを削除します")) remove_result(v, s);
}

std::string Result_Clip(const ResultView& v, const ConverterSettings& s) {
    const std::string path = Result_Path(v, s);
    int done = 0;
    Clip_Text(path, done, 2);
    return "Clip = " + path + " " + Size_Text(File_Size(path));
}

} // namespace trv
