/*
 * The result window of a conversion shows the output's name, a format list and five delivery
 * buttons. Each button and menu hands view_ and s_ to a Result_* or related function, then shows
 * any text it returns in the status bar. The height is fixed at load, the width has a minimum, and
 * place_controls lays the controls out in twips on each resize. Key presses on every control pass
 * through the event filter to HandleKey first. MainWindow_Run fills a ResultView from the file
 * name and the current job, then runs the event loop.
 */
#include "converter/gui/form1.h"

#include "converter/gui/form2.h"
#include "converter/gui/file_box.h"
#include "converter/gui/form3.h"
#include "converter/pdf_concat.h"
#include "converter/startup.h"
#include "shared/dialogs/forms.h"
#include "shared/dialogs/pop_ver.h"
#include "shared/fileops.h"
#include "shared/identity.h"
#include "shared/platform/desktop.h"
#include "shared/platform/paths.h"
#include "shared/version.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDrag>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QUrl>

namespace trv {

namespace {

// The window as laid out and the widths of its controls, in twips.
constexpr int kLaidOutWidth = 8970;
// resizeEvent never lets the window get narrower than this.
constexpr int kMinWidth = 7530;
constexpr int kButtonWidth = 750;
// Entry i is the caption of the button whose click runs case i of Command1_Click.
constexpr const char* kDeliver[] = {"表示", "Mail", "保存", "削除", "終了"};

} // namespace

Form1::Form1(const ResultView& view, const ConverterSettings& settings, bool endsProgram, QWidget* parent)
    : QMainWindow(parent), view_(view), s_(settings), endsProgram_(endsProgram) {
    setObjectName("Form1");
    // With endsProgram the window is a local in MainWindow_Run, so it must not delete itself on
    // close; any other window is deleted when it closes.
    setAttribute(Qt::WA_DeleteOnClose, !endsProgram);
    setWindowTitle(QString::fromStdString(Program_Name() + " TIF PDF"));
    auto* central = new QWidget(this);
    setCentralWidget(central);

    image2_ = new QLabel(central);
    image2_->setObjectName("Image2");
    image2_->setPixmap(style()->standardIcon(QStyle::SP_FileIcon).pixmap(20, 20));
    combo2_ = new QComboBox(central);
    combo2_->setObjectName("Combo2");
    for (const char* f : kResultFormats) combo2_->addItem(f);
    command2_ = new QPushButton("変換", central);
    command2_->setObjectName("Command2");
    command3_ = new QPushButton("Name↓", central);
    command3_->setObjectName("Command3");
    command4_ = new QPushButton("CLip↓", central);
    command4_->setObjectName("Command4");
    for (int i = 0; i < 5; ++i) {
        command1_[i] = new QPushButton(kDeliver[i], central);
        command1_[i]->setObjectName(QString("Command1_%1").arg(i));
        connect(command1_[i], &QPushButton::clicked, this, [this, i] { Command1_Click(i); });
    }
    text1_ = new QLineEdit(central);
    text1_->setObjectName("Text1");
    // Read-only, with text drag off, so a drag from the box carries the file (FileBox_Mouse), not
    // its text.
    text1_->setReadOnly(true);
    text1_->setDragEnabled(false);
    statusBar()->setObjectName("StatusBar1");
    statusBar()->setSizeGripEnabled(false);
    connect(command2_, &QPushButton::clicked, this, &Form1::Reconvert_Click);
    connect(command3_, &QPushButton::clicked, this, &Form1::Rename_Click);
    connect(command4_, &QPushButton::clicked, this, &Form1::Clip_Click);

    QMenuBar* bar = menuBar();
    connect(bar->addAction("【設定】"), &QAction::triggered, this, &Form1::settings_menu);
    connect(bar->addAction("Viewer-II"), &QAction::triggered, this,
            [this] { (void)Result_ViewerII(view_, s_, combo2_->currentText().toStdString()); });
    security_ = bar->addAction("セキュリティ");
    connect(security_, &QAction::triggered, this, &Form1::Security_Click);
    extract_ = bar->addAction("ページ抽出");
    connect(extract_, &QAction::triggered, this, &Form1::Extract_Click);
    connect(bar->addAction("【ﾍﾙﾌﾟ】"), &QAction::triggered, this, [this] {
        Pop_ver(windowTitle().toStdString() + " Ver." + App_Version(), this, true, true, false);
    });

    // Keys go to the window before its controls.
    for (QWidget* w : central->findChildren<QWidget*>()) w->installEventFilter(this);
    // The format list's popup view gets its own filter, so keys typed while it is open still reach
    // HandleKey.
    combo2_->view()->installEventFilter(this);

    // Two rows of 28×15 = 420 and 24×15 = 360 twips, plus 8 pixels for margins.
    const int h = Twips_ToPixels(this, 28 * 15) + Twips_ToPixels(this, 24 * 15) + 8;
    central->setMinimumHeight(h);
    resize(Twips_ToPixels(this, kLaidOutWidth), sizeHint().height());
    // The height after the first resize becomes the window's only allowed height; resizeEvent
    // restores it.
    loadHeight_ = height();
    setFixedHeight(loadHeight_);
    setMinimumWidth(Twips_ToPixels(this, kMinWidth));
    (void)Place_Restore(this, PlacePath(), true);
    place_controls();
}

std::string Form1::PlacePath() const { return Trv_Folders().user + Program_Name() + ".win"; }

void Form1::place_controls() {
    // Before the window is shown the central widget may have no width yet, so the window's width
    // is used.
    const int W = centralWidget()->width() > 0 ? centralWidget()->width() : width();
    const int rowH = Twips_ToPixels(this, 360), top = 2;
    int x = 2;
    auto put = [&](QWidget* w, int twips) {
        const int px = Twips_ToPixels(this, twips);
        w->setGeometry(x, top, px, rowH);
        // Each control in the top row starts 2 pixels after the previous one.
        x += px + 2;
    };
    put(image2_, 330);
    // Wide enough for its longest entry ("PDFimg") with the font in use.
    put(combo2_, std::max(1050, Pixels_ToTwips(this, combo2_->sizeHint().width())));
    put(command2_, 600);
    put(command3_, 690);
    put(command4_, 690);
    const int bw = Twips_ToPixels(this, kButtonWidth);
    // The five delivery buttons are right-aligned, 180 twips in from the edge: with W = 600, bw =
    // 50 and a 12-pixel margin, first = 600 − 250 − 12 = 338.
    const int first = W - 5 * bw - Twips_ToPixels(this, 180);
    for (int i = 0; i < 5; ++i) command1_[i]->setGeometry(first + i * bw, top, bw, rowH);
    text1_->setGeometry(2, top + rowH + 3, W - Twips_ToPixels(this, 120), Twips_ToPixels(this, 330));
}

void Form1::resizeEvent(QResizeEvent* e) {
    QMainWindow::resizeEvent(e);
    if (windowState() & (Qt::WindowMinimized | Qt::WindowMaximized)) return;
    const int minW = Twips_ToPixels(this, kMinWidth);
    // The resize here raises another resizeEvent, but its size then passes this test, so the
    // recursion stops after one step.
    if (width() < minW || height() != loadHeight_) resize(std::max(width(), minW), loadHeight_);
    place_controls();
}

void Form1::ShowResult() {
    name_box_shows();
    Combo_Select(combo2_, Result_ListFormat(view_, s_));
    Result_LoadSecurity();
    security_menus();
    show();
    // With no output name there is nothing to report, and the status bar stays empty.
    if (!view_.name.empty()) status(Result_Status(view_, s_));
    text1_->setFocus();
}

void Form1::name_box_shows() { text1_->setText(QString::fromStdString(view_.name)); }

void Form1::status(const std::string& text) { statusBar()->showMessage(QString::fromStdString(text)); }

void Form1::security_menus() {
    const bool shown = Result_SecurityShown(s_);
    security_->setVisible(shown);
    extract_->setVisible(shown);
}

void Form1::settings_menu() {
    Form2 form(this);
    form.ShowSettings();
    // The window keeps showing its result from the folder it is in.
    const std::string folder = s_.WorkFolder;
    // Settings are reloaded after the settings window has run, but the work folder is kept.
    s_ = Settings();
    s_.WorkFolder = folder;
    security_menus();
}

void Form1::Command1_Click(int index) {
    text1_->setFocus();
    const std::string format = combo2_->currentText().toStdString();
    std::string text;
    switch (index) {
    case 0: (void)Result_Display(view_, s_, format); break;
    case 1:
        (void)Result_Mail(view_, s_, text);
        if (!text.empty()) status(text);
        break;
    case 2:
        (void)Result_Save(view_, s_, Settings_Path(Trv_Folders().user), text);
        // The folder chosen while saving is copied into the shared settings as well as this
        // window's copy.
        Settings().SaveFolder = s_.SaveFolder;
        if (!text.empty()) status(text);
        break;
    case 3:
        // The window closes only when the output was deleted.
        if (Result_Delete(view_, s_)) close();
        break;
    case 4:
        Result_Quit(view_, s_);
        close();
        break;
    default: break;
    }
}

void Form1::Reconvert_Click() {
    std::string text;
    status("変換開始");
    // On failure the status keeps "変換開始" and the name box is left unchanged.
    if (Reconvert(view_, s_, combo2_->currentText().toStdString(), text) == 0) return;
    name_box_shows();
    status(text);
}

void Form1::Rename_Click() {
    if (RenameOutput(view_, s_)) name_box_shows();
}

void Form1::Clip_Click() { status(Result_Clip(view_, s_)); }

void Form1::Security_Click() {
    const std::string result = SecureOutput(Result_Path(view_, s_), [this](const std::string& text) { status(text); });
    // Protection rewrites the file: the status names its size as it is now.
    if (!result.empty()) status(Result_Status(view_, s_) + " " + result);
}

void Form1::Extract_Click() {
    // One window for the main window's life: its lists keep the last range.
    auto* form3 = findChild<Form3*>();
    // Parented to this window, so it is found again on the next click and destroyed along with the
    // window.
    if (!form3) form3 = new Form3(this);
    form3->ShowPageExtraction(s_.WorkFolder, view_.name);
    // "保存" there may have replaced the output: the status shows its size now.
    if (!view_.name.empty()) status(Result_Status(view_, s_));
}

bool Form1::HandleKey(int key, Qt::KeyboardModifiers mods, QObject* target) {
    // Any Shift, Ctrl or Alt combination is left to the control or the base class.
    if (mods & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) return false;
    switch (key) {
    case Qt::Key_M: Command1_Click(1); return true;
    case Qt::Key_C:
    case Qt::Key_L: Clip_Click(); return true;
    case Qt::Key_N:
    case Qt::Key_A: Rename_Click(); return true;
    case Qt::Key_Escape:
    case Qt::Key_Q:
    case Qt::Key_I:
    case Qt::Key_E:
    case Qt::Key_D:
    // These keys are consumed without any action, so they never reach the focused control.
    case Qt::Key_S: return true;
    case Qt::Key_Insert:
        // Insert renames only from the name box, and only when it holds a name.
        if (target == text1_ && !text1_->text().isEmpty()) {
            Rename_Click();
            return true;
        }
        return false;
    default: return false;
    }
}

void Form1::keyPressEvent(QKeyEvent* e) {
    if (!HandleKey(e->key(), e->modifiers(), this)) QMainWindow::keyPressEvent(e);
}

QMimeData* Form1::OutputMimeData() const {
    // With no output name, FileBox_Mouse starts no drag.
    return view_.name.empty() ? nullptr : File_MimeData(Result_Path(view_, s_));
}

bool Form1::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        // Every key press on a filtered object is decided here; false lets that object handle it.
        return HandleKey(k->key(), k->modifiers(), o);
    }
    if (o != text1_) return QMainWindow::eventFilter(o, e);
    if (e->type() == QEvent::MouseButtonDblClick) {
        (void)Desktop_Open(s_.WorkFolder);
        return true;
    }
    // The lambda runs only when a drag begins, so it always uses the output's current name.
    if (FileBox_Mouse(text1_, e, pressAt_, [this] { return OutputMimeData(); })) return true;
    return QMainWindow::eventFilter(o, e);
}

void Form1::closeEvent(QCloseEvent* e) {
    // The placement is saved on every close; the constructor restores it from the same path.
    Place_Save(this, PlacePath());
    QMainWindow::closeEvent(e);
}

void MainWindow_Run(const std::string& fileName) {
    ResultView v;
    Result_Open(v, fileName);
    // The job's file names and PDFimg mode come from the current job, after Result_Open has filled
    // the rest.
    v.psFile = Job().JobPsFile;
    v.outFile = Job().JobOutFile;
    v.pdfImg = Job().PdfImgMode;
    Form1 w(v, Settings(), true);
    w.ShowResult();
    // Blocks until the application quits; `w` stays alive for the whole loop.
    QApplication::exec();
}

} // namespace trv
