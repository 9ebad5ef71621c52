/*
 * The "GS SETUP" dialog: a box naming the PostScript interpreter program, a browse button, and
 * buttons that run set-up, open the program-change panel, open the printer settings, and close.
 * Main fills the window from GsPath() and runs it modally. GsPath() is assigned through, so it is
 * state shared with the rest of the program, and the box and the program button are refreshed from
 * it after every step that may change it. Setup_Click reports progress through a status callback,
 * and Close_Click stores the box's path only when that file exists.
 */
#include "converter/gui/pop_gs.h"

#include "converter/gs_engine.h"
#include "converter/gs_setup.h"
#include "converter/gui/pop_printer.h"
#include "shared/dialogs/forms.h"
#include "shared/files/fileops.h"
#include "shared/files/record_files.h"
#include "shared/platform/desktop.h"
#include "shared/platform/process.h"
#include "shared/runtime/ui.h"
#include "shared/session/open_document.h"
#include "shared/session/print_document.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>

namespace trv {

Pop_GS::Pop_GS(QWidget* parent) : QDialog(parent) {
    setObjectName("Pop_GS");
    setWindowTitle("GS SETUP");
    auto* grid = new QGridLayout(this);
    auto* bar = new QMenuBar(this);
    grid->setMenuBar(bar);
    auto* frame = new QGroupBox("GS EXEの指定", this);
    auto* fl = new QHBoxLayout(frame);
    box_ = new QLineEdit(frame);
    box_->setObjectName("Text1");
    fl->addWidget(box_);
    auto* browse = new QPushButton("参照", frame);
    browse->setObjectName("Command_Ref");
    fl->addWidget(browse);
    grid->addWidget(frame, 0, 0, 1, 4);
    list_ = new QComboBox(this);
    list_->setObjectName("List1");
    list_->addItems({"GS856W32", "GS705W32"});
    grid->addWidget(list_, 1, 0);
    auto* setup = new QPushButton("セットアップ", this);
    setup->setObjectName("Command_Setup");
    change_ = new QPushButton("【プログラムの変更】", this);
    change_->setObjectName("Command_AppWiz");
    auto* printers = new QPushButton("【プリンタ】", this);
    printers->setObjectName("Command_Printers");
    auto* close = new QPushButton("閉", this);
    close->setObjectName("Command_Close");
    grid->addWidget(setup, 1, 1);
    grid->addWidget(change_, 1, 2);
    grid->addWidget(printers, 1, 3);
    grid->addWidget(close, 2, 3);
    status_ = new QStatusBar(this);
    status_->setObjectName("StatusBar1");
    status_->setSizeGripEnabled(false);
    grid->addWidget(status_, 3, 0, 1, 4);
    // Without this, a QDialog treats a focused push button as its default, and Enter pressed in
    // the box would click it.
    for (QPushButton* b : findChildren<QPushButton*>()) b->setAutoDefault(false);

    connect(browse, &QPushButton::clicked, this, [this] {
        std::string chosen;
        // A cancelled choice or a file that does not exist leaves both GsPath() and the box as
        // they were.
        if (Ui().OpenFileName("", box_->text().toStdString(), "*.exe|*", chosen) && File_Exist(chosen)) {
            GsPath() = chosen;
            box_->setText(QString::fromStdString(chosen));
        }
    });
    connect(setup, &QPushButton::clicked, this, &Pop_GS::Setup_Click);
    connect(change_, &QPushButton::clicked, this, [] { AppWiz_Open(0); });
    connect(printers, &QPushButton::clicked, this, &Printers_Folder);
    connect(close, &QPushButton::clicked, this, &Pop_GS::Close_Click);
    connect(bar->addAction("GS URL > Open"), &QAction::triggered, this, [] {
        const std::string url = "https://www.ghostscript.com/";
        // The page opens for any answer except No.
        if (Msg_Box("次のURLを開きます\r\n" + url, Buttons::YesNo) != static_cast<int>(Answer::No))
            (void)Desktop_Open(url);
    });
}

void Pop_GS::Fill() {
    // The return of GsLocate is dropped; the box shows whatever GsPath() holds after the attempt.
    if (GsPath().empty()) (void)GsLocate();
    box_->setText(QString::fromStdString(GsPath()));
    // The program-change button works only once an interpreter path is known.
    change_->setEnabled(!GsPath().empty());
    list_->setCurrentIndex(0);
    if (GsPath().empty()) status_->showMessage(" SETUP を実行してください");
    else status_->clearMessage();
}

void Pop_GS::Main() {
    Fill();
    Form_Center(this);
    exec();
}

void Pop_GS::Setup_Click() {
    // repaint draws the message at once, because the set-up calls below run without returning to
    // the event loop.
    const SetupStatus status = [this](const std::string& text) {
        status_->showMessage(QString::fromStdString(text));
        status_->repaint();
    };
    (void)GsSetupInterpreter(status);
    (void)GsSetupPortMonitor(status);
    // After set-up the box and the button are refreshed from GsPath(), which the set-up calls may
    // have filled.
    status_->clearMessage();
    box_->setText(QString::fromStdString(GsPath()));
    change_->setEnabled(!GsPath().empty());
    Printers_Folder();
}

void Pop_GS::Close_Click() {
    const std::string t = box_->text().toStdString();
    // Only an existing file is kept: it becomes GsPath(), and its path is written to the location
    // file after that file's folder is made.
    if (!t.empty() && File_Exist(t)) {
        GsPath() = t;
        (void)Dir_Make(Path_Folder(Gs_Location_File()));
        (void)FileSave_BUF(t, Gs_Location_File());
    } else if (!t.empty()) {
        (void)Msg_Box(t + "ファイルが見つかりません:");
    }
    // done(0) ends exec() with the Rejected code.
    hide();
    done(0);
}

} // namespace trv
