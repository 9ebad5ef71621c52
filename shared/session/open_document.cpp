/*
 * Opens addresses, documents and folders through the desktop. Desktop_Open_Code runs xdg-open and
 * turns its exit into the shell-execute style codes the suite uses; the other functions first try
 * a program of their own choice (the set browser, the application associated with a MIME type, a
 * terminal or software tool found on PATH) and fall back to xdg-open. Associations go from a name
 * or file to a MIME type, to a .desktop application id, to that entry's Exec program through
 * program_of_app. g_browser is the only state, written by Browser_Command_Set and read by
 * Shell_URL. Failures are shown with Msg_Box.
 */
#include "shared/session/open_document.h"

#include "shared/base/text_search.h"
#include "shared/files/fileops.h"
#include "shared/platform/desktop.h"
#include "shared/platform/paths.h"
#include "shared/platform/process.h"
#include "shared/runtime/error_report.h"
#include "shared/runtime/log.h"
#include "shared/runtime/ui.h"
#include "shared/runtime/wait.h"
#include "shared/session/program_start.h"

#include <cstdlib>

namespace trv {

namespace {

// Empty means no chosen browser.
std::string g_browser;

void show_open_failure(const std::string& path, int code) {
    // Every code other than the two not-found codes is shown as a missing association.
    const char* text = code == kShellFileNotFound   ? " : ファイルが見つかりません"
                       : code == kShellPathNotFound ? " : パスが見つかりません"
                                                    : " : 関連づけが設定されていません";
    Msg_Box(path + text);
}

// The program of a .desktop application id, "" when none.
std::string program_of_app(const std::string& app) {
    std::string entry = Desktop_EntryPath(app);
    if (entry.empty()) return {};
    // The Exec value is split with no document; only its program word is used.
    std::vector<std::string> argv = Desktop_ExecArgv(Desktop_EntryValue(entry, "Desktop Entry", "Exec"), "");
    if (argv.empty() || argv[0].empty()) return {};
    // A bare name is looked up on PATH; one holding a slash is used as written.
    return argv[0].find('/') == std::string::npos ? Which(argv[0]) : argv[0];
}

} // namespace

void Browser_Command_Set(const std::string& program) {
    g_browser = program;
}
const std::string& Browser_Command() {
    return g_browser;
}

// Opens a target with xdg-open and judges it the way shell-execute results
// are judged: kShellOk, or 2 / 3 / 31. The opener usually hands over and
// ends at once; one that stays (a program opened in the foreground) has
// evidently started it.
int Desktop_Open_Code(const std::string& target) {
    // A target that is neither an address nor an existing file or folder gets its code without
    // starting xdg-open.
    if (!Is_Address(target, true) && !File_Exist(target) && !Dir_Exist(target))
        return Shell_Missing_Code(target);
    ProcessOptions opt;
    opt.wait = false;
    opt.stdin_path = "/dev/null";
    ProcessResult r = Process_Run({"xdg-open", Document_Path_Arg(target)}, opt);
    if (!r.started) return kShellNoAssociation;
    int code = 0;
    // 300 checks 10 ms apart: about three seconds.
    for (int i = 0; i < 300; ++i) {
        if (!Process_Running(r.pid, code)) {
            // xdg-open: 2 the file is missing, 3 no tool, 4 the action failed.
            if (code == 0) return kShellOk;
            // Exit 3, 4 and any other nonzero code become kShellNoAssociation.
            return code == 2 ? kShellFileNotFound : kShellNoAssociation;
        }
        Wait(10);
    }
    // An opener still running after about three seconds counts as success.
    Process_Release(r.pid); // the program it opened runs on; its end is still collected
    return kShellOk;
}

std::string Document_Ext(const std::string& path) {
    std::string e = Path_Split(path).ext;
    // For example "Report.PDF" gives ".PDF", then "pdf".
    return e.empty() ? e : Str_LCase(e.substr(1));
}

std::string Document_Mime(const std::string& document) {
    std::string mime = Desktop_MimeOfName(document);
    // The name's glob decides first; the content is read only when the name gives no type.
    return mime.empty() ? Desktop_MimeOfFile(document) : mime;
}

int Shell_Open(const std::string& text) {
    // Addresses always return 0 here, whatever the browser does.
    if (Is_Address(text, false)) {
        Shell_URL(text);
        return 0;
    }
    // A missing local target returns 0 without a message.
    if (!File_Exist(text) && !Dir_Exist(text)) return 0;
    int code = Desktop_Open_Code(text);
    if (code == kShellFileNotFound || code == kShellPathNotFound || code == kShellNoAssociation)
        show_open_failure(text, code);
    // Codes above 32 count as success and become 0.
    return code <= 32 ? code : 0;
}

void Shell_URL(const std::string& text) {
    std::string browser;
    // The set browser is used only while its file exists; next the .htm association, last
    // xdg-open.
    if (!g_browser.empty() && File_Exist(g_browser)) browser = g_browser;
    if (browser.empty()) browser = Assoc_Command(".htm");
    if (browser.empty()) {
        (void)Desktop_Open_Code(text);
        return;
    }
    (void)Start_Reported({browser, text}, false, "Shell_URL : ", true);
}

std::string Assoc_Command(const std::string& text) {
    std::size_t dot = text.rfind('.');
    // "report.xls" gives "xls"; text without a dot is taken whole, so "htm" and ".htm" give the
    // same result.
    std::string ext = Str_Trim(dot == std::string::npos ? text : text.substr(dot + 1), kWhiteSpace);
    if (ext.empty()) return {};
    // A made-up name "x.<ext>" lets the glob alone give the type.
    return program_of_app(Desktop_AppForMime(Desktop_MimeOfName("x." + ext)));
}

std::string Find_Exe(const std::string& document) {
    std::string program = program_of_app(Desktop_AppForMime(Document_Mime(document)));
    // Quoting only when the path holds a space, so the result can be pasted into a command line.
    if (program.find(' ') != std::string::npos) program = "\"" + program + "\"";
    return program;
}

void Shell_file(const std::string& path, int wait, std::string& ext) {
    const bool exists = File_Exist(path) != 0;
    // A missing document with no type given ends here silently.
    if (!exists && ext.empty()) return;
    // For an existing file the caller's `ext` is replaced by the real extension.
    if (exists) ext = Document_Ext(path);
    std::string command = Assoc_Command("." + ext);
    if (!command.empty()) {
        (void)Start_Reported({command, Document_Path_Arg(path)}, wait != 0, "Shell_run : ", true);
        return;
    }
    int code = Desktop_Open_Code(path);
    if (code == kShellFileNotFound)
        Msg_Box(path + " :  2 App Pg がファイルが見つけられません");
    else if (code == kShellPathNotFound)
        Msg_Box(path + " :  3 パスが見つかりません");
    else if (code <= 32)
        (void)VB_Err(code, "関連づけが設定されていません", "Shell_file " + path, 0);
}

int Explorer_Open(const std::string& folder) {
    int code = Desktop_Open_Code(folder);
    if (code <= 32) show_open_failure(folder, code);
    return code <= 32 ? code : 0;
}

void Dos_Prompt(int wait, const std::string& folder_in) {
    // An empty folder falls back to the log folder, then to the program's folder.
    std::string folder = folder_in.empty() ? Log_Folder() : folder_in;
    if (folder.empty()) folder = Exe_Folder();
    // The first terminal found on PATH is started in `folder`.
    for (const char* t : {"x-terminal-emulator", "gnome-terminal", "konsole", "xfce4-terminal", "xterm"}) {
        std::string term = Which(t);
        if (term.empty()) continue;
        (void)Start_Reported({term}, wait != 0, "Shell_run : ", true, folder);
        return;
    }
    Msg_Box("端末エミュレータが見つかりません (x-terminal-emulator)");
}

void AppWiz_Open(int end) {
    if (Msg_Box("「プログラムの変更と削除」を開きます", Buttons::YesNo) != static_cast<int>(Answer::Yes))
        return;
    for (const char* t : {"gnome-software", "plasma-discover", "synaptic-pkexec"}) {
        std::string tool = Which(t);
        if (tool.empty()) continue;
        (void)Start_Reported({tool}, false, "Shell_run : ", true);
        // With `end` 1 the program exits right after starting the tool, without waiting for it.
        if (end == 1) std::exit(0);
        return;
    }
    Msg_Box("ソフトウェアの管理プログラムが見つかりません");
}

} // namespace trv
