#include "shared/dialogs/pop_ver.h"

#include "shared/base/clock_format.h"
#include "shared/base/number_format.h"
#include "shared/base/variant.h"
#include "shared/dialogs/forms.h"
#include "shared/dialogs/pop_txt.h"
#include "shared/files/fileops.h"
#include "shared/platform/desktop.h"
#include "shared/platform/paths.h"
#include "shared/platform/process.h"
#include "shared/platform/sysinfo.h"
#include "shared/runtime/libload.h"
#include "shared/runtime/log.h"
#include "shared/runtime/ui.h"
#include "shared/session/identity.h"
#include "shared/session/open_document.h"
#include "shared/web/package_install.h"
#include "shared/web/sites.h"

#include <QCoreApplication>
#include <QDialog>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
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

// The program's arguments as words of a desktop entry's Exec line: each one
// quoted, with the format's escapes (a backslash of the quoting doubled for
// the string level, "%" as "%%"). A word holding a control character cannot
// be written on one line and is left out.
std::string exec_words(const std::vector<std::string>& args) {
    std::string out;
    for (const std::string& a : args) {
        if (std::any_of(a.begin(), a.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; }))
            continue;
        std::string q = "\"";
        for (char c : a) {
            if (c == '"' || c == '`' || c == '$') q += "\\\\";
            else if (c == '\\') q += "\\\\\\";
            else if (c == '%') q += '%';
            q += c;
        }
        out += (out.empty() ? "" : " ") + q + "\"";
    }
    return out;
}

int make_link(const std::string& link, const std::string& args) {
    using Fn = int(const char*, const char*, const char*, int);
    Fn* fn = Lib_Func<Fn>(kLibNet, "CreateShortCut");
    if (!fn) return 0;
    (void)Dir_Make(Path_Folder(link));
    (void)fn(link.c_str(), Exe_Path().c_str(), args.c_str(), 1);
    return File_Exist(link);
}

// The new program starts after this one has ended, so that a second copy
// never meets the first (the session part would find its socket taken).
// The arguments travel as words; nothing of them is read by the shell.
void restart_for_real(const std::string& exe) {
    std::vector<std::string> argv = {"/bin/sh", "-c", "sleep 1; exec \"$0\" \"$@\"", exe};
    const QStringList args = QCoreApplication::arguments();
    for (int i = 1; i < args.size(); ++i) argv.push_back(args[i].toStdString());
    ProcessOptions o;
    o.wait = false;
    o.reap = true;
    (void)Process_Run(argv, o);
    QCoreApplication::exit(0);
}

Restarter g_restarter = nullptr;

long long file_size(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? static_cast<long long>(st.st_size) : 0;
}

// Why a download is not taken, for the user.
std::string download_problem(const DownloadResult& r) {
    const std::string name = Update_Package_File();
    switch (r.status) {
    case DownloadStatus::TooSmall: return "ファイルサイズが変！ですので、更新できません = " + std::to_string(r.size);
    case DownloadStatus::Mismatch: return name + "ファイルの内容が違います";
    case DownloadStatus::NoDigest: return name + " のダイジェストがサーバにないため、更新できません";
    case DownloadStatus::Insecure: return "検証できる https のアドレスではないため、更新できません\r\n" + r.address;
    default: return name + " ファイルがダウンロードされていません！\r\n" + r.address;
    }
}

} // namespace

void Pop_ver_Restarter_Set(Restarter restarter) { g_restarter = restarter; }

int Pop_ver_Update() {
    const std::string address = Update_Address();
    if (address.empty()) {
        (void)Msg_Box("ダウンロードサーバが設定されていません");  // an installation setting
        return 0;
    }
    if (!yes("アプリケーションを更新ダウンロードします。\r\n" + address)) return 0;
    const DownloadResult r = Update_Download(Trv_Folders().root + "DOWNLOAD/update/");
    if (!r.file) {
        (void)Msg_Box(download_problem(r));
        return 0;
    }
    if (!yes("更新しますか？\r\n今のファイルサイズ　" + std::to_string(file_size(Exe_Path())) + "\r\n新ファイルサイズ　" +
             std::to_string(r.size)))
        return 0;
    if (!Update_Needed(*r.file)) {
        (void)Msg_Box("更新は必要ありません");
        return 0;
    }
    if (!yes("アプリケーションを更新、再起動します。")) return 0;
    // Taken before the package manager replaces the file: afterwards the
    // kernel names this process's program "<path> (deleted)".
    const std::string exe = Exe_Path();
    switch (Update_Install(*r.file)) {
    case InstallStatus::Done: break;
    case InstallStatus::Changed:
        (void)Msg_Box("ダウンロードしたファイルが変わったため、更新しません");
        return 0;
    default:
        (void)Msg_Box("パッケージをインストールできませんでした: " + r.file->Path());
        return 0;
    }
    (g_restarter ? g_restarter : restart_for_real)(exe);
    return 1;
}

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

int Pop_ver_Desktop(const std::vector<std::string>& commandLine) {
    const std::string link = Special_Folder(0) + Program_Name() + ".desktop";
    if (Lib_Variant() == LibVariant::Mailer) {
        // The mail sender's own question: an icon that starts it as it is.
        if (!yes("デスクトップにアイコンを作成します")) return 0;
        return make_link(link, "");
    }
    const int a = Msg_Box("デスクトップにアイコンを作成します。ドキュメント付き/NO/キャンセル", Buttons::YesNoCancel);
    if (a == static_cast<int>(Answer::Yes)) return make_link(link, exec_words(commandLine));
    if (a == static_cast<int>(Answer::No)) return make_link(link, "");
    return 0;
}

void Pop_ver_Remove() {
    const std::string prog = Program_Name();
    const std::string start = Special_Folder(7) + prog + "_RUN.desktop";
    if (File_Exist(start) && yes("スタートアップファイルを削除します。" + Path_FileName(start))) File_del(start);
    const std::string desk = Special_Folder(0) + prog + ".desktop";
    if (File_Exist(desk) && yes("デスクトップファイルを削除します。" + Path_FileName(desk))) File_del(desk);
    // The desktop's software centre removes the suite itself; the program ends once it is open.
    AppWiz_Open(1);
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
    const bool mailer = Lib_Variant() == LibVariant::Mailer;
    // The mail sender is updated with the suite, from the converter's window.
    if (!mailer) QObject::connect(bar->addAction("exe 更新"), &QAction::triggered, &d, [] { (void)Pop_ver_Update(); });
    if (startupMenu) {
        QObject::connect(bar->addAction("【ｽﾀｰﾄｱｯﾌﾟ】"), &QAction::triggered, &d, [prog] {
            const std::string link = Special_Folder(7) + prog + "_RUN.desktop";
            if (make_link(link, "icon")) (void)Msg_Box("ショートカットを作成しました", Notice_Buttons());
        });
    }
    if (desktopMenu) {
        QObject::connect(bar->addAction("【ﾃﾞｽｸﾄｯﾌﾟ】"), &QAction::triggered, &d, [] {
            std::vector<std::string> args;
            const QStringList words = QCoreApplication::arguments();
            for (int i = 1; i < words.size(); ++i) args.push_back(words[i].toStdString());
            (void)Pop_ver_Desktop(args);
        });
    }
    QObject::connect(bar->addAction("【ｱﾌﾟﾘｹｰｼｮﾝ削除】"), &QAction::triggered, &d, [] { Pop_ver_Remove(); });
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
    // A terminal in the log folder, where the error log is.
    QObject::connect(bar->addAction("【DOS】"), &QAction::triggered, &d, [] { Dos_Prompt(0, ""); });
    // Wide enough for every menu: an entry behind the overflow arrow is easily missed.
    d.resize(std::max(Twips_ToPixels(&d, 7000), bar->sizeHint().width() + 24), Twips_ToPixels(&d, 3500));
    if (centre || !owner) Form_Center(&d);
    else Form_Place(&d, owner);
    d.exec();
}

} // namespace trv
