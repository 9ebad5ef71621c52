/*
 * Builds and runs the settings window. The constructor lays out a grid from top to bottom: the
 * send-to frame, the folder and printer rows, the conversion frame, the program rows, the hidden
 * board frame and the status bar, with a menu bar above them. ShowSettings calls Fill, which loads
 * the controls from the settings file's first eleven lines and from the settings held in memory,
 * then shows the window modally. Save_Click copies the controls back into the shared settings,
 * writes the settings file, the PDF security record and the format's viewer file, then reloads the
 * settings from the file. The board buttons send the values from board_values, which lays the
 * window's board boxes over a copy of the settings in memory.
 */
#include "converter/gui/form2.h"

#include "converter/gui/pop_gs.h"
#include "converter/gui/pop_pdf_concat.h"
#include "converter/gui/pop_printer.h"

#include "converter/board_link.h"
#include "converter/gs_engine.h"
#include "converter/mail_start.h"
#include "converter/pdf_concat.h"
#include "converter/settings.h"
#include "converter/shortcuts.h"
#include "converter/startup.h"
#include "shared/dialogs/forms.h"
#include "shared/fileops.h"
#include "shared/identity.h"
#include "shared/launch.h"
#include "shared/platform/desktop.h"
#include "shared/platform/paths.h"
#include "shared/platform/printers.h"
#include "shared/platform/process.h"
#include "shared/records.h"
#include "shared/file_dialogs.h"
#include "shared/text_search.h"
#include "shared/ui.h"
#include "shared/wait.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QStatusBar>
#include <unistd.h>

namespace trv {

namespace {

// A label that acts on a click, as the settings window's starred labels do.
class ClickLabel : public QLabel {
public:
    ClickLabel(const char* text, QWidget* parent, std::function<void()> click)
        : QLabel(text, parent), click_(std::move(click)) {
        setCursor(Qt::PointingHandCursor);
    }

protected:
    // The action runs on the press itself, not on release, for any mouse button; the event is not
    // passed on to QLabel.
    void mousePressEvent(QMouseEvent*) override { click_(); }

private:
    std::function<void()> click_;
};

// Builds a combo box with a fixed list; adding the first item to an empty QComboBox makes index 0
// current.
QComboBox* list(QWidget* parent, const char* name, std::initializer_list<const char*> items) {
    auto* c = new QComboBox(parent);
    c->setObjectName(name);
    for (const char* i : items) c->addItem(i);
    return c;
}

std::string text_of(const QLineEdit* b) { return b->text().toStdString(); }
std::string text_of(const QComboBox* c) { return c->currentText().toStdString(); }

// True only when the box returns Yes; any other return value counts as no.
bool yes(const std::string& q) { return Msg_Box(q, Buttons::YesNo) == static_cast<int>(Answer::Yes); }

} // namespace

// Each build_ step adds its rows and advances r, so the status bar lands on the row after the
// board frame and spans all five columns.
Form2::Form2(QWidget* mainWindow) : QDialog(mainWindow), main_(mainWindow) {
    setObjectName("Form2");
    setWindowTitle("用紙");
    auto* grid = new QGridLayout(this);
    auto* bar = new QMenuBar(this);
    grid->setMenuBar(bar);
    int r = 0;
    build_top_rows(grid, r);
    build_conversion_frame(grid, r);
    build_program_rows(grid, r);
    build_board_frame(grid, r);
    status_ = new QStatusBar(this);
    status_->setObjectName("StatusBar1");
    status_->setSizeGripEnabled(false);
    grid->addWidget(status_, r++, 0, 1, 5);
    // Enter in a box does not save or close the window.
    for (QPushButton* b : findChildren<QPushButton*>()) b->setAutoDefault(false);
    build_menus(bar);
}

// The Send To frame with "保存" and "閉", the output folder and the printer.
void Form2::build_top_rows(QGridLayout* grid, int& r) {
    auto* sendToBox = new QGroupBox(this);
    auto* sendToLay = new QGridLayout(sendToBox);
    sendToLay->addWidget(new QLabel(" MSエクスプローラ 「送る」", sendToBox), 0, 0);
    sendTo_ = new QPushButton("登録", sendToBox);
    sendTo_->setObjectName("Command4");
    autoConv_ = new QCheckBox("自動変換", sendToBox);
    autoConv_->setObjectName("Auto_Conv_Check");
    sendToLay->addWidget(sendTo_, 0, 1);
    sendToLay->addWidget(autoConv_, 0, 2);
    auto* save = new QPushButton("保存", this);
    save->setObjectName("Command2");
    auto* close = new QPushButton("閉", this);
    close->setObjectName("Command3");
    grid->addWidget(sendToBox, r, 0, 1, 3);
    grid->addWidget(save, r, 3);
    grid->addWidget(close, r++, 4);
    connect(save, &QPushButton::clicked, this, &Form2::Save_Click);
    connect(close, &QPushButton::clicked, this, &QDialog::hide);
    // The caption is handed to RegisterSendTo and then put back on the button, so whatever
    // RegisterSendTo leaves in it becomes the button's text. The registered name falls back to the
    // program name plus " TIF PDF" when there is no main window. The result is ignored.
    connect(sendTo_, &QPushButton::clicked, this, [this] {
        std::string caption = sendTo_->text().toStdString();
        (void)RegisterSendTo(caption, main_ ? main_->windowTitle().toStdString() : Program_Name() + " TIF PDF");
        sendTo_->setText(QString::fromStdString(caption));
    });

    folder_ = new QLineEdit(this);
    folder_->setObjectName("Text1_0");
    grid->addWidget(new ClickLabel(" 出力フォルダ *", this, [this] {
                        std::string chosen = Path_Browse(text_of(folder_));
                        // An empty answer from the folder browser keeps the current folder.
                        if (!chosen.empty()) folder_->setText(QString::fromStdString(chosen));
                    }),
                    r, 0);
    grid->addWidget(folder_, r++, 1, 1, 4);
    // A click in the box opens the folder on the desktop; see eventFilter.
    folder_->installEventFilter(this);
    printer_ = new QLineEdit(this);
    printer_->setObjectName("Text2");
    grid->addWidget(new ClickLabel(" 出力プリンタ *", this, [this] { Printer_Click(); }), r, 0);
    grid->addWidget(printer_, r++, 1, 1, 4);
}

// "変換属性の指定": name mode, format, compression, resolution, colour, input method, dated names.
void Form2::build_conversion_frame(QGridLayout* grid, int& r) {
    auto* frame = new QGroupBox("変換属性の指定", this);
    frame->setObjectName("Frame2");
    auto* f = new QGridLayout(frame);
    nameMode_ = list(frame, "Combo1", {"自動", "手動"});
    format_ = list(frame, "Combo2", {"PDF", "PDFimg", "TIF", "JPG", "PNG", "BMP", "GIF"});
    compression_ = list(frame, "Combo3", {"G4", "G3", "PB"});
    resolution_ = list(frame, "Combo4", {"200", "204", "300", "400"});
    colour_ = list(frame, "Combo5", {"mono", "color"});
    fep_ = list(frame, "Combo6", {"日本語", "ASCII"});
    const std::pair<const char*, QComboBox*> rows[] = {{" ファイル名", nameMode_}, {" 出力形式", format_},
                                                       {"圧縮形式", compression_},  {"解像度", resolution_},
                                                       {"カラー", colour_},          {"NAME FEP", fep_}};
    int fr = 0;
    // The six pairs fill a two-column layout. Pair fr goes to row fr/2, with its label in column
    // (fr%2)*2 and the combo beside it. For example, カラー (fr=4) sits in row 2, columns 0 and 1.
    for (const auto& [label, combo] : rows) {
        f->addWidget(new QLabel(label, frame), fr / 2, (fr % 2) * 2);
        f->addWidget(combo, fr / 2, (fr % 2) * 2 + 1);
        ++fr;
    }
    fileDate_ = new QCheckBox("日付付きファイル名", frame);
    fileDate_->setObjectName("Check_File_Date");
    // Row 3 is the first row left free by the six pairs' rows 0 to 2.
    f->addWidget(fileDate_, 3, 0, 1, 2);
    grid->addWidget(frame, r++, 0, 1, 5);
    // activated fires only on a user's choice, not on setCurrentIndex or Combo_Select, so Fill's
    // selections do not overwrite the viewer box.
    connect(format_, &QComboBox::activated, this, [this] { format_changed(); });
}

// The programs: the PDF security tool, the viewer, the mail recipient and the mail sender's settings.
void Form2::build_program_rows(QGridLayout* grid, int& r) {
    ango_ = new QLineEdit(this);
    ango_->setObjectName("PDF_ANGO_SOFT_");
    grid->addWidget(new ClickLabel(" PDF Security*", this, [this] {
                        std::string chosen;
                        // The file dialog starts from a default path; the box changes only when
                        // the dialog returns true.
                        if (Ui().OpenFileName("", "/usr/bin/ConcatPDF", "*.EXE|*", chosen))
                            ango_->setText(QString::fromStdString(chosen));
                    }),
                    r, 0);
    grid->addWidget(ango_, r, 1, 1, 3);
    auto* angoSet = new QPushButton("設定", this);
    angoSet->setObjectName("Command1");
    connect(angoSet, &QPushButton::clicked, this, &Form2::Security_Click);
    grid->addWidget(angoSet, r++, 4);

    pdfView_ = new QCheckBox(this);
    pdfView_->setObjectName("PDF_View_Check");
    viewer_ = new QLineEdit(this);
    viewer_->setObjectName("PDF_VIEW_SOFT_");
    auto* viewRow = new QHBoxLayout;
    viewRow->addWidget(pdfView_);
    viewRow->addWidget(new ClickLabel(" View-II *", this, [this] { viewer_click(); }));
    grid->addLayout(viewRow, r, 0);
    grid->addWidget(viewer_, r++, 1, 1, 4);

    mailCheck_ = new QCheckBox(this);
    mailCheck_->setObjectName("Check_MailTo");
    mailTo_ = new QLineEdit(this);
    mailTo_->setObjectName("Text3");
    auto* mailRow = new QHBoxLayout;
    mailRow->addWidget(mailCheck_);
    mailRow->addWidget(new QLabel(" メール To", this));
    grid->addLayout(mailRow, r, 0);
    grid->addWidget(mailTo_, r, 1, 1, 3);
    auto* mailSet = new QPushButton("設定", this);
    mailSet->setObjectName("Command5");
    grid->addWidget(mailSet, r++, 4);
    // A return of 0 from the mail settings starter is shown as the program being absent; any other
    // value is shown as the settings screen opening.
    connect(mailSet, &QPushButton::clicked, this, [this] {
        if (Start_K3614_Settings() == 0) status_->showMessage("K3614 がありません");
        else status_->showMessage("K3614: メール送信の設定画面を開きます");
    });
}

// The workflow board: where "Mail" hands a result over while the settings
// file says so. The frame is kept (its values travel with the settings) but not shown.
void Form2::build_board_frame(QGridLayout* grid, int& r) {
    auto* wf = new QGroupBox("WF BBS 転送 UpLoad *起動", this);
    wf->setObjectName("Frame1");
    auto* w = new QGridLayout(wf);
    wfMain_ = new QCheckBox("有効", wf);
    wfMain_->setObjectName("Check_WF_main");
    auto box = [wf](const char* name) {
        auto* b = new QLineEdit(wf);
        b->setObjectName(name);
        return b;
    };
    wfCgi_ = box("Text1_5");
    wfUser_ = box("Text1_6");
    wfPasswd_ = box("Text1_7");
    // The password is masked in the box but read in clear by board_values.
    wfPasswd_->setEchoMode(QLineEdit::Password);
    bbsName_ = box("Text1_1");
    bbsType_ = list(wf, "Combo_BBS_Type_0", {"BBS", "FAQ", "MAL"});
    bbsPosition_ = list(wf, "Combo_BBS_POSITION_0", {"最下"});
    bbsId_ = list(wf, "Combo_BBS_ID_0", {"01", "FAX", "YYYY", "01_YYYY", "FAX_YYYY"});
    // Editable, so an ID outside the list can be typed; board_values trims it.
    bbsId_->setEditable(true);
    auto* login = new QPushButton("認証", wf);
    login->setObjectName("Command6");
    auto* index = new QPushButton("開く", wf);
    index->setObjectName("Command7");
    w->addWidget(wfMain_, 0, 0);
    w->addWidget(new QLabel(" Http cgi", wf), 0, 1);
    w->addWidget(wfCgi_, 0, 2, 1, 3);
    w->addWidget(login, 0, 5);
    w->addWidget(new QLabel(" User ID", wf), 1, 1);
    w->addWidget(wfUser_, 1, 2);
    w->addWidget(new QLabel(" User Passwd +", wf), 1, 3);
    w->addWidget(wfPasswd_, 1, 4);
    w->addWidget(index, 1, 5);
    w->addWidget(new QLabel(" BBS 種類", wf), 2, 1);
    w->addWidget(bbsType_, 2, 2);
    w->addWidget(new QLabel(" BBS 位置", wf), 2, 3);
    w->addWidget(bbsPosition_, 2, 4);
    w->addWidget(new QLabel(" BBS ID *年度", wf), 3, 1);
    w->addWidget(bbsId_, 3, 2);
    w->addWidget(new QLabel(" BBS 名", wf), 3, 3);
    w->addWidget(bbsName_, 3, 4);
    grid->addWidget(wf, r++, 0, 1, 5);
    // Hidden, yet its boxes are still filled by Fill and read by Save_Click and board_values.
    wf->setVisible(false);
    connect(login, &QPushButton::clicked, this, &Form2::BoardLogin_Click);
    connect(index, &QPushButton::clicked, this, &Form2::BoardIndex_Click);
}

void Form2::build_menus(QMenuBar* bar) {
    connect(bar->addAction("【GS-Setup】"), &QAction::triggered, this, [this] {
        // The Ghostscript setup window lives on the stack for the length of its Main call.
        Pop_GS gs(this);
        gs.Main();
    });
    connect(bar->addAction("【プリンタの設定】"), &QAction::triggered, this, &Printers_Folder);
    QMenu* dl = bar->addMenu("Download - PDF Viewer ");
    connect(dl->addAction("xChange"), &QAction::triggered, this, [] {
        // A PDF viewer for Linux desktops, from the distribution's own packages.
        if (yes("PDF xChange ダウンロードページを開きます"))
            (void)Desktop_Open("https://packages.debian.org/bookworm/evince");
    });
    connect(dl->addAction("PDF ANGO"), &QAction::triggered, this, [this] {
        Pop_Pdf_concat downloads(this);
        downloads.ShowToolDownloads();
    });
    // The desktop entry is created with no feedback to the user; its result is ignored.
    connect(dl->addAction("DeskTop"), &QAction::triggered, this, [] { (void)CreateDesktopIcon(); });
}

void Form2::Fill() {
    ConverterSettings& s = Settings();
    if (!GsLocate()) (void)Msg_Box("GS-Setup を実行してください");
    // Only these five combos are reset to their first item, and only these two boxes are cleared,
    // so values the file does not supply fall back to defaults rather than to an earlier showing.
    for (QComboBox* c : {nameMode_, format_, compression_, resolution_, colour_}) c->setCurrentIndex(0);
    printer_->clear();
    mailTo_->clear();
    const std::string path = Settings_Path(Trv_Folders().user);
    setWindowTitle(QString::fromStdString("設定:" + path));

    // The file's own first lines, not what this process holds in memory.
    std::vector<std::string> lines;
    int count = 0;
    std::string folder;
    // The lines are read only when the file exists and yields at least one line. resize pads a
    // short file with empty strings so indexes 0 to 10 are all valid. For example, a four-line
    // file gives empty strings for the colour, printer, both checks, FEP and mail entries.
    if (File_Exist(path) && FileLoad_Line(lines, path, count) > 0) {
        lines.resize(std::max<std::size_t>(lines.size(), 11));
        folder = lines[0];
        Combo_Select(nameMode_, lines[1]);
        Combo_Select(format_, lines[2]);
        Combo_Select(compression_, lines[3]);
        Combo_Select(resolution_, lines[4]);
        Combo_Select(colour_, lines[5]);
        printer_->setText(QString::fromStdString(lines[6]));
        // A box is checked only when its line reads as 1.
        autoConv_->setChecked(Lenient_Int(lines[7]) == 1);
        pdfView_->setChecked(Lenient_Int(lines[8]) == 1);
        Combo_Select(fep_, lines[9]);
        mailTo_->setText(QString::fromStdString(lines[10]));
    }
    mailCheck_->setChecked(s.MailToCheck == 1);
    // The viewer shown is the one stored for whichever format is current after the file was read.
    viewer_->setText(QString::fromStdString(LoadViewer(text_of(format_))));
    // A blank folder line, or no file at all, falls back to the user folder plus "PdfWriter". The
    // folder then gets its trailing slash and is created if absent; a failed creation is ignored.
    if (Str_Trim(folder, kWhiteSpace).empty()) folder = Trv_Folders().user + "PdfWriter";
    folder = Folder_Slash(folder);
    if (!Dir_Exist(folder)) (void)Dir_Make(folder);
    folder_->setText(QString::fromStdString(folder));
    ango_->setText(QString::fromStdString(s.PdfAngoSoft));
    fileDate_->setChecked(s.FileDate == 1);

    // The board values are the ones in memory, as the file was read at start-up.
    wfCgi_->setText(QString::fromStdString(s.WfCgi));
    wfUser_->setText(QString::fromStdString(s.WfUser));
    wfPasswd_->setText(QString::fromStdString(s.WfPasswd));
    bbsName_->setText(QString::fromStdString(s.BbsName));
    wfMain_->setChecked(s.WfMain == 1);
    Combo_Select(bbsType_, s.BbsType);
    Combo_Select(bbsPosition_, s.BbsPosition);
    bbsId_->setCurrentText(QString::fromStdString(s.BbsId));

    // A main window caption that names a kind of job ("K3621 FAX/TIF") names this window too.
    const std::string caption = main_ ? main_->windowTitle().toStdString() : Program_Name() + " TIF PDF";
    // Only the part before the first '-' is searched for '/'. For example, "Conv - A/B" gives
    // "Conv ", which has no '/', so the title stays "設定:" plus the path.
    if (caption.substr(0, caption.find('-')).find('/') != std::string::npos)
        setWindowTitle(QString::fromStdString(SendTo_Name(caption)));
    sendTo_->setText(QString::fromStdString(SendTo_ButtonCaption(caption)));
}

void Form2::ShowSettings() {
    Fill();
    // The window is placed beside the main window unless that window is absent or minimised;
    // otherwise it is centred.
    if (main_ && !(main_->windowState() & Qt::WindowMinimized)) Form_Place(this, main_);
    else Form_Center(this);
    // exec returns once the window is hidden, as "閉" does.
    exec();
}

void Form2::Save_Click() {
    ConverterSettings& s = Settings();
    // The settings in memory are changed first, so the rest of the process sees the new values
    // whether or not the file can be written.
    s.WorkFolder = Folder_Slash(text_of(folder_));
    s.OutputPrinter = text_of(printer_);
    s.NameMode = text_of(nameMode_);
    s.OutputFormat = text_of(format_);
    s.Compression = text_of(compression_);
    s.Resolution = text_of(resolution_);
    s.ColorMode = text_of(colour_);
    s.NameFep = text_of(fep_);
    s.MailTo = text_of(mailTo_);
    s.MailToCheck = mailCheck_->isChecked() ? 1 : 0;
    s.PdfView = pdfView_->isChecked() ? 1 : 0;
    s.FileDate = fileDate_->isChecked() ? 1 : 0;
    s.PdfAngoSoft = text_of(ango_);
    // The board's frame is not shown and saving turns the board off: "Mail"
    // hands results to the board only while a settings file written by other
    // means says so.
    const ConverterSettings board = board_values();
    s.WfCgi = board.WfCgi;
    s.WfUser = board.WfUser;
    s.WfPasswd = board.WfPasswd;
    s.BbsName = board.BbsName;
    s.BbsType = board.BbsType;
    s.BbsId = board.BbsId;
    s.BbsPosition = board.BbsPosition;
    s.WfMain = 0;
    const std::string path = Settings_Path(Trv_Folders().user);
    std::string problem;
    // Each failure adds a message rather than stopping. The messages are joined with " / " and
    // shown together, so a failed settings file does not keep the security record or the viewer
    // from being written.
    if (SaveSettings(s, path) != 0) problem = "設定を保存できません: " + path;
    // The PDF security record names the same tool. It is read before it is
    // written, so passwords stored earlier are kept.
    PdfSecurity& r = Pdf_Security();
    if (r.PdfAngoSoft != s.PdfAngoSoft && File_Exist(PdfSecurity_Path())) (void)LoadPdfSecurity();
    // Checked again after the load: a record on disk that already names the new tool is not
    // rewritten.
    if (r.PdfAngoSoft != s.PdfAngoSoft) {
        r.PdfAngoSoft = s.PdfAngoSoft;
        if (SavePdfSecurity() != 0)
            problem += (problem.empty() ? "" : " / ") + std::string("PDFセキュリティ設定を保存できません: ") +
                       PdfSecurity_Path();
    }
    const std::string viewer = text_of(viewer_);
    const std::string vew = Viewer_Path(s.OutputFormat);
    // The viewer file is written only when the box differs from what LoadViewer returns for the
    // saved format; an unchanged viewer writes nothing.
    if (viewer != LoadViewer(s.OutputFormat) && FileSave_BUF(viewer, vew) != 0)
        problem += (problem.empty() ? "" : " / ") + std::string("ビューアを保存できません: ") + vew;
    (void)LoadSettings(s, path);
    status_->showMessage(QString::fromStdString(problem.empty() ? "保存しました" : problem));
}

void Form2::Security_Click() {
    PdfSecurity& r = Pdf_Security();
    (void)LoadPdfSecurity();
    // The record is reloaded first, so the window opens with the stored values. The window is
    // given the record's fields, and the record is saved only when the window returns true.
    if (ShowPdfSecurityWindow(r.PdfUserPasswd, r.PdfMasterPasswd, r.PdfPermissions, r.PdfShowPasswd, true,
                              "PDFセキュリティ設定") &&
        SavePdfSecurity() != 0)
        status_->showMessage(QString::fromStdString("PDFセキュリティ設定を保存できません: " + PdfSecurity_Path()));
}

ConverterSettings Form2::board_values() const {
    // Starts from a copy of every setting so the result can be passed whole to the board calls.
    // The CGI address and the ID are trimmed; the user, password and name are not.
    ConverterSettings b = Settings();
    b.WfCgi = Str_Trim(text_of(wfCgi_), kWhiteSpace);
    b.WfUser = text_of(wfUser_);
    b.WfPasswd = text_of(wfPasswd_);
    b.BbsName = text_of(bbsName_);
    b.BbsType = text_of(bbsType_);
    b.BbsId = Str_Trim(text_of(bbsId_), kWhiteSpace);
    b.BbsPosition = text_of(bbsPosition_);
    b.WfMain = wfMain_->isChecked() ? 1 : 0;
    return b;
}

void Form2::BoardLogin_Click() {
    status_->clearMessage();
    // The cleared status bar shows for a moment, so that an answer equal to
    // the last one is still seen to be a new one.
    Wait(1000);
    const BoardAnswer a = BoardLogin(board_values());
    std::string shown;
    // kBoardInsecure is shown as a refusal to send the password, any other non-zero code as a send
    // failure with its number, and 0 shows the board's own answer text.
    if (a.code == kBoardInsecure)
        shown = "パスワードを暗号化しないで送ることになるため、認証しません。https のアドレスを指定してください";
    else if (a.code != 0)
        shown = "認証の送信に失敗しました (" + std::to_string(a.code) + ")";
    else
        shown = a.text;
    status_->showMessage(QString::fromStdString(shown));
    (void)Msg_Box(shown);
}

void Form2::BoardIndex_Click() {
    // Any result other than 1 counts as the browser not starting.
    if (OpenBoardIndex(board_values()) != 1) status_->showMessage("ブラウザを起動できません");
}

void Form2::Printer_Click() {
    Pop_Printer p(this);
    // The printer window starts from the printer named in the box.
    std::string chosen = p.Main(text_of(printer_));
    if (!chosen.empty()) printer_->setText(QString::fromStdString(chosen));
}

void Form2::format_changed() {
    std::string v = LoadViewer(text_of(format_));
    // The stored viewer file for the format wins. Only when it is empty is the desktop asked for
    // its default program for that extension, with PDFimg mapped to pdf. For example, TIF looks up
    // "x.tif".
    if (v.empty()) v = Desktop_DefaultExec("x." + Str_LCase(text_of(format_) == "PDFimg" ? "pdf" : text_of(format_)));
    viewer_->setText(QString::fromStdString(v));
}

void Form2::viewer_click() {
    // An empty box is first filled as a format change would fill it, so the file dialog starts
    // from that program.
    if (viewer_->text().isEmpty()) format_changed();
    std::string chosen;
    if (Ui().OpenFileName("", text_of(viewer_), "*.EXE|*", chosen)) viewer_->setText(QString::fromStdString(chosen));
}

bool Form2::eventFilter(QObject* o, QEvent* e) {
    if (o == folder_ && e->type() == QEvent::MouseButtonPress) (void)Desktop_Open(text_of(folder_));
    // The folder is opened without taking the press; the base class's answer is returned.
    return QDialog::eventFilter(o, e);
}

void Form2::resizeEvent(QResizeEvent* e) {
    QDialog::resizeEvent(e);
    // Any resize clears the status bar's message.
    if (status_) status_->clearMessage();
}

} // namespace trv
