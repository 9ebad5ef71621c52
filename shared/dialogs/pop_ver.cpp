#include "shared/dialogs/pop_ver.h"

#include "shared/dialogs/forms.h"
#include "shared/dialogs/pop_txt.h"
#include "shared/fileops.h"
#include "shared/libload.h"
#include "shared/log.h"
#include "shared/platform/desktop.h"
#include "shared/platform/paths.h"
#include "shared/platform/process.h"
#include "shared/platform/sysinfo.h"
#include "shared/clock_format.h"
#include "shared/number_format.h"
#include "shared/ui.h"
#include "shared/web/sites.h"

#include <QDialog>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <ctime>
#include <sys/stat.h>

namespace trv {

namespace {

bool yes(const std::string& q) { return Msg_Box(q, Buttons::YesNo) == static_cast<int>(Answer::Yes); }

void show_file(const std::string& path, const std::string& caption, QWidget* parent) {
    if (!File_Exist(path)) return;
    Pop_txt t(parent);
    std::string text;
    (void)t.Main(text, path, caption, true, true, false);
}

int make_link(const std::string& link, const std::string& args) {
    using Fn = int(const char*, const char*, const char*, int);
    Fn* fn = Lib_Func<Fn>(kLibNet, "CreateShortCut");
    if (!fn) return 0;
    (void)Dir_Make(Path_Folder(link));
    (void)fn(link.c_str(), Exe_Path().c_str(), args.c_str(), 1);
    return File_Exist(link);
}

} // namespace

std::string Pop_ver_Text(const std::string& message) {
    const std::string exe = Exe_Path();
    struct stat st {};
    std::string date, size = "0";
    if (::stat(exe.c_str(), &st) == 0) {
        std::tm t {};
        ::localtime_r(&st.st_mtime, &t);
        date = Time_Format(t, "yyyy/mm/dd HH:MM:SS");
        size = std::to_string(static_cast<long long>(st.st_size));
    }
    return message + "\r\n [OSvr] " + Win_Ver() + "\r\n [EXE ] " + exe + "\r\n [DATE] " + date + "\r\n [SIZE] " +
           Num_Comma(size) + " BYTE\r\n";
}

void Pop_ver(const std::string& message, QWidget* owner, bool desktopMenu, bool startupMenu, bool centre) {
    QDialog d(owner);
    d.setObjectName("Pop_ver");
    d.setWindowTitle("ソフトウェア情報");
    auto* lay = new QVBoxLayout(&d);
    auto* bar = new QMenuBar(&d);
    lay->setMenuBar(bar);
    auto* text = new QPlainTextEdit(QString::fromStdString(Pop_ver_Text(message)).replace("\r\n", "\n"), &d);
    text->setObjectName("Text1");
    text->setReadOnly(true);
    lay->addWidget(text);
    auto* back = new QPushButton("戻る", &d);
    lay->addWidget(back);
    QObject::connect(back, &QPushButton::clicked, &d, &QDialog::accept);

    const std::string prog = Program_Name();
    // Updates come from the suite's own distribution; the menu tells where.
    QObject::connect(bar->addAction("exe 更新"), &QAction::triggered, &d,
                     [] { Msg_Box("更新はパッケージマネージャから行ってください"); });
    if (startupMenu) {
        QObject::connect(bar->addAction("【ｽﾀｰﾄｱｯﾌﾟ】"), &QAction::triggered, &d, [prog, &d] {
            const std::string link = Special_Folder(7) + prog + "_RUN.desktop";
            if (make_link(link, "icon")) (void)Msg_Box("ショートカットを作成しました", Buttons::YesNo);
            (void)d;
        });
    }
    if (desktopMenu) {
        QObject::connect(bar->addAction("【ﾃﾞｽｸﾄｯﾌﾟ】"), &QAction::triggered, &d, [prog] {
            (void)make_link(Special_Folder(0) + prog + ".desktop", "");
        });
    }
    QObject::connect(bar->addAction("【ｱﾌﾟﾘｹｰｼｮﾝ削除】"), &QAction::triggered, &d, [prog] {
        const std::string start = Special_Folder(7) + prog + "_RUN.desktop";
        if (File_Exist(start) && yes("スタートアップファイルを削除します。" + Path_FileName(start))) File_del(start);
        const std::string desk = Special_Folder(0) + prog + ".desktop";
        if (File_Exist(desk) && yes("デスクトップファイルを削除します。" + Path_FileName(desk))) File_del(desk);
    });
    QObject::connect(bar->addAction("Readme "), &QAction::triggered, &d, [prog, &d] {
        show_file(Exe_Folder() + prog + "_ReadMe.txt", "プログラム-メモ", &d);
    });
    QMenu* support = bar->addMenu("サポート");
    const std::pair<const char*, std::string> pages[] = {
        {"ホームページ", ""}, {"マニュアル", "exe/" + prog + ".HTM"}, {"ヘルプ", "cgi-bin/k3230.cgi/menu"}};
    for (const auto& [caption, tail] : pages) {
        QObject::connect(support->addAction(caption), &QAction::triggered, &d, [tail = tail] {
            const std::string base = Support_Base(0);
            if (base.empty()) {
                (void)Msg_Box("サポートサーバが設定されていません");  // an installation setting
                return;
            }
            if (yes("次のURLを開きます\r\n" + base + tail)) (void)Desktop_Open(base + tail);
        });
    }
    QObject::connect(bar->addAction("【ログ-EXE】"), &QAction::triggered, &d,
                     [&d] { show_file(Log_Err_Path(), "ERR LOG", &d); });
    QObject::connect(bar->addAction("【DOS】"), &QAction::triggered, &d, [] {
        ProcessOptions o;
        o.wait = false;
        (void)Process_Run({"x-terminal-emulator"}, o);
    });
    d.resize(Twips_ToPixels(&d, 7000), Twips_ToPixels(&d, 3500));
    if (centre || !owner) Form_Center(&d);
    else Form_Place(&d, owner);
    d.exec();
}

} // namespace trv
