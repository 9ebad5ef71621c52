#include "converter/gui/pop_gs.h"

#include "converter/gs_engine.h"
#include "converter/gui/pop_printer.h"
#include "shared/dialogs/forms.h"
#include "shared/fileops.h"
#include "shared/platform/desktop.h"
#include "shared/platform/printers.h"
#include "shared/platform/process.h"
#include "shared/ui.h"
#include "shared/records.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <unistd.h>

namespace trv {

namespace {

std::string joined(const std::vector<std::string>& words) {
    std::string out;
    for (const auto& w : words) out += (out.empty() ? "" : " ") + w;
    return out;
}

bool yes(const std::string& q) { return Msg_Box(q, Buttons::YesNo) == static_cast<int>(Answer::Yes); }

} // namespace

Pop_GS::Pop_GS(QWidget* parent) : QDialog(parent) { setObjectName("Pop_GS"); }

std::vector<std::vector<std::string>> Pop_GS::SetupCommands(bool haveGs, bool root) {
    std::vector<std::vector<std::string>> cmds;
    if (!haveGs) {
        std::vector<std::string> apt = {"apt-get", "install", "-y", "ghostscript"};
        if (!root) apt.insert(apt.begin(), "pkexec");
        cmds.push_back(apt);
    }
    std::vector<std::string> printer = {"k3621-setup-printer"};
    if (!root) printer.insert(printer.begin(), "pkexec");
    cmds.push_back(printer);
    return cmds;
}

void Pop_GS::Main() {
    setWindowTitle("GS SETUP");
    auto* grid = new QGridLayout(this);
    auto* bar = new QMenuBar(this);
    grid->setMenuBar(bar);
    auto* frame = new QGroupBox("GS EXEの指定", this);
    auto* fl = new QHBoxLayout(frame);
    auto* box = new QLineEdit(frame);
    box->setObjectName("Text1");
    fl->addWidget(box);
    auto* browse = new QPushButton("参照", frame);
    fl->addWidget(browse);
    grid->addWidget(frame, 0, 0, 1, 4);
    auto* listw = new QComboBox(this);
    listw->addItems({"GS856W32", "GS705W32"});
    grid->addWidget(listw, 1, 0);
    auto* setup = new QPushButton("セットアップ", this);
    auto* change = new QPushButton("【プログラムの変更】", this);
    auto* printers = new QPushButton("【プリンタ】", this);
    auto* close = new QPushButton("閉", this);
    grid->addWidget(setup, 1, 1);
    grid->addWidget(change, 1, 2);
    grid->addWidget(printers, 1, 3);
    grid->addWidget(close, 2, 3);
    auto* status = new QStatusBar(this);
    status->setSizeGripEnabled(false);
    grid->addWidget(status, 3, 0, 1, 4);

    if (GsPath().empty()) (void)GsLocate();
    box->setText(QString::fromStdString(GsPath()));
    change->setEnabled(!GsPath().empty());
    if (GsPath().empty()) status->showMessage(" SETUP を実行してください");

    connect(browse, &QPushButton::clicked, this, [box] {
        std::string chosen;
        if (Ui().OpenFileName("", box->text().toStdString(), "*.exe|*", chosen) && File_Exist(chosen)) {
            GsPath() = chosen;
            box->setText(QString::fromStdString(chosen));
        }
    });
    connect(setup, &QPushButton::clicked, this, [status] {
        // What is missing on this machine: the interpreter from the package
        // manager, then the converter's printer.
        for (const auto& cmd : SetupCommands(GsLocate() == 1, ::geteuid() == 0)) {
            status->showMessage(QString::fromStdString(joined(cmd)));
            ProcessResult r = Process_Run(cmd);
            if (!r.started || r.exit_code != 0) {
                (void)Msg_Box(joined(cmd) + " : " + std::to_string(r.exit_code));
                break;
            }
        }
        status->clearMessage();
        Printers_Folder();
    });
    connect(change, &QPushButton::clicked, this, [] {
        if (yes("「プログラムの変更と削除」を開きます")) {
            ProcessOptions o;
            o.wait = false;
            (void)Process_Run({"x-terminal-emulator", "-e", "aptitude"}, o);
        }
    });
    connect(printers, &QPushButton::clicked, this, &Printers_Folder);
    connect(close, &QPushButton::clicked, this, [this, box] {
        const std::string t = box->text().toStdString();
        if (!t.empty() && File_Exist(t)) {
            GsPath() = t;
            (void)Dir_Make(Path_Folder(Gs_Location_File()));
            (void)FileSave_BUF(t, Gs_Location_File());
        } else if (!t.empty()) {
            (void)Msg_Box(t + "ファイルが見つかりません:");
        }
        hide();
        done(0);
    });
    connect(bar->addAction("GS URL > Open"), &QAction::triggered, this, [] {
        const std::string url = "https://www.ghostscript.com/";
        if (Msg_Box("次のURLを開きます\r\n" + url, Buttons::YesNo) != static_cast<int>(Answer::No))
            (void)Desktop_Open(url);
    });
    Form_Center(this);
    exec();
}

} // namespace trv
