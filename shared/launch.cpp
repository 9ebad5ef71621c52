#include "shared/launch.h"

#include "shared/codepage.h"
#include "shared/errmap.h"
#include "shared/fileops.h"
#include "shared/identity.h"
#include "shared/log.h"
#include "shared/platform/desktop.h"
#include "shared/platform/fd_io.h"
#include "shared/platform/files.h"
#include "shared/platform/paths.h"
#include "shared/platform/printers.h"
#include "shared/platform/process.h"
#include "shared/platform/sysinfo.h"
#include "shared/text_search.h"
#include "shared/ui.h"
#include "shared/wait.h"

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <sys/stat.h>
#include <unistd.h>

namespace trv {

namespace {

std::string g_browser;

constexpr int kQueueChecks = 601; // 601 checks 100 ms apart: about a minute

bool starts_with_nocase(const std::string& s, const std::string& prefix) {
    return s.size() >= prefix.size() && Str_UCase(s.substr(0, prefix.size())) == Str_UCase(prefix);
}

bool is_address(const std::string& s, bool any_case) {
    for (const char* p : {"http://", "https://", "file://", "ftp://"})
        if (any_case ? starts_with_nocase(s, p) : s.rfind(p, 0) == 0) return true;
    return false;
}

// A document path for another program's command line: absolute, so that a
// name beginning with "-" can never pass for an option.
std::string absolute(const std::string& path) {
    if (path.empty() || path[0] == '/' || is_address(path, true)) return path;
    char cwd[4096];
    return ::getcwd(cwd, sizeof cwd) ? Folder_Slash(cwd) + path : "./" + path;
}

std::string joined(const std::vector<std::string>& words) {
    std::string out;
    for (const auto& w : words)
        out += (out.empty() ? "" : " ") + w;
    return out;
}

bool timed_error_program() {
    const std::string n = Str_UCase(Program_Name());
    return n == "K3047" || n == "K3052" || n == "K3065";
}

// Commands of the shell itself: no file to start, so they run through
// /bin/sh with their words as positional parameters, never as command text.
bool shell_builtin(const std::string& name) {
    for (const char* b :
         {"cd", "echo", "exit",   "true", "false", "set",  "export", "type", "umask", "ulimit", "test",
          "[",  ":",    "printf", "pwd",  "read",  "wait", "kill",   "trap", "alias", "command"})
        if (name == b) return true;
    return false;
}

// Starts argv; a program that cannot be started directly runs through the
// shell (a script without its execute bit as a file, a shell command with
// its words as parameters).
ProcessResult start(const std::vector<std::string>& argv, bool wait, const std::string& workdir = {}) {
    ProcessOptions opt;
    opt.wait = wait;
    opt.workdir = workdir;
    ProcessResult r = Process_Run(argv, opt);
    if (!r.started && r.error == ENOENT && !argv.empty() && shell_builtin(argv[0])) {
        std::vector<std::string> sh{"/bin/sh", "-c", argv[0] + " \"$@\"", "sh"};
        sh.insert(sh.end(), argv.begin() + 1, argv.end());
        r = Process_Run(sh, opt);
    }
    return r;
}

// Starts argv, reporting a failure as the library does: the timed-error
// programs show it for 5 seconds; the others log it (`where` + command) and
// ask Retry/Ignore/Abort. Returns the started process (started false when not).
ProcessResult run_reported(const std::vector<std::string>& argv, bool wait, const std::string& where,
                           bool message_log, const std::string& workdir = {}) {
    const std::string command = joined(argv);
    for (;;) {
        ProcessResult r = start(argv, wait, workdir);
        if (r.started) return r;
        const int number = Err_FromErrno(r.error ? r.error : ENOENT, argv.empty() ? std::string() : argv[0]);
        if (timed_error_program()) {
            Ui().Notice(Program_Name() + "/Shell_run/" + command + "/ERR:" + std::to_string(number) + "/" +
                            Err_Description(number),
                        "確認", 5);
            return r;
        }
        const int answer = message_log ? VB_Err_Log(number, Err_Description(number), where + command)
                                       : VB_Err(number, Err_Description(number), where + command);
        if (answer != 4) return r; // Retry starts again; Ignore and Abort give up
    }
}

// Splits a command text into the program and its words. The program runs up
// to the first space after its first "." when that text names a file (a
// dotted path with spaces), else up to the first space; a quoted program
// runs to its closing quote. At most 11 words; the last takes the rest.
std::vector<std::string> split_command(const std::string& text_in) {
    const std::string text = Str_Trim(text_in, kWhiteSpace);
    std::string program, rest;
    if (!text.empty() && text[0] == '"') {
        std::size_t close = text.find('"', 1);
        program = text.substr(1, close == std::string::npos ? std::string::npos : close - 1);
        rest = close == std::string::npos ? std::string() : text.substr(close + 1);
    } else {
        const std::size_t space = text.find(' ');
        const std::size_t dot = text.find('.');
        std::size_t end = space;
        if (dot != std::string::npos && space != std::string::npos && dot > space) {
            std::size_t after = text.find(' ', dot);
            std::string dotted = text.substr(0, after);
            if (File_Exist(dotted) || !Search_path(dotted).empty()) end = after;
        }
        program = text.substr(0, end);
        rest = end == std::string::npos ? std::string() : text.substr(end + 1);
    }
    std::vector<std::string> words = Cmd_Split(rest);
    std::vector<std::string> argv{program};
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (words[i].empty()) continue;
        if (argv.size() == 11) {
            argv.back() += " " + words[i];
        } else {
            argv.push_back(words[i]);
        }
    }
    return argv;
}

std::string searched(const std::string& program) {
    std::string found = Search_path(program);
    return found.empty() ? program : found;
}

// Opens a target with xdg-open and judges it the way shell-execute results
// are judged: kShellOk, or 2 / 3 / 31. The opener usually hands over and
// ends at once; one that stays (a program opened in the foreground) has
// evidently started it.
int xdg_open_code(const std::string& target) {
    if (!is_address(target, true) && !File_Exist(target) && !Dir_Exist(target)) {
        std::string folder = Path_Folder(target);
        return folder.empty() || Dir_Exist(folder) ? kShellFileNotFound : kShellPathNotFound;
    }
    ProcessOptions opt;
    opt.wait = false;
    opt.stdin_path = "/dev/null";
    ProcessResult r = Process_Run({"xdg-open", absolute(target)}, opt);
    if (!r.started) return kShellNoAssociation;
    int code = 0;
    for (int i = 0; i < 300; ++i) {
        if (!Process_Running(r.pid, code)) {
            // xdg-open: 2 the file is missing, 3 no tool, 4 the action failed.
            if (code == 0) return kShellOk;
            return code == 2 ? kShellFileNotFound : kShellNoAssociation;
        }
        Wait(10);
    }
    return kShellOk;
}

void show_open_failure(const std::string& path, int code) {
    const char* text = code == kShellFileNotFound   ? " : ファイルが見つかりません"
                       : code == kShellPathNotFound ? " : パスが見つかりません"
                                                    : " : 関連づけが設定されていません";
    Msg_Box(path + text);
}

// The program of a .desktop application id, "" when none.
std::string program_of_app(const std::string& app) {
    std::string entry = Desktop_EntryPath(app);
    if (entry.empty()) return {};
    std::vector<std::string> argv = Desktop_ExecArgv(Desktop_EntryValue(entry, "Desktop Entry", "Exec"), "");
    if (argv.empty() || argv[0].empty()) return {};
    return argv[0].find('/') == std::string::npos ? Which(argv[0]) : argv[0];
}

// A document's type as the shared MIME database orders it: its name's
// glob first, then its content.
std::string mime_of(const std::string& document) {
    std::string mime = Desktop_MimeOfName(document);
    return mime.empty() ? Desktop_MimeOfFile(document) : mime;
}

// Waits (at most 601 × 100 ms) until the queue's count satisfies `done`.
template <class Pred> bool wait_queue(const std::string& printer, Pred done) {
    for (int i = 0; i < kQueueChecks; ++i) {
        if (done(Printer_Jobs(printer))) return true;
        Wait(100);
    }
    return false;
}

std::string lower_ext(const std::string& path) {
    std::string e = Path_Split(path).ext;
    return e.empty() ? e : Str_LCase(e.substr(1));
}

// Types the print server turns into pages itself (its filters).
bool print_server_type(const std::string& path) {
    static const char* const exts[] = {"ps",   "eps", "pdf", "txt",  "text", "log", "png", "jpg",
                                       "jpeg", "gif", "tif", "tiff", "pnm",  "pbm", "pgm", "ppm"};
    const std::string e = lower_ext(path);
    for (const char* x : exts)
        if (e == x) return true;
    return Desktop_MimeOfName(path).rfind("text/plain", 0) == 0;
}

struct PrintOutcome {
    int code = kShellOk;
    bool submitted = false; // the job is in the queue when the call returns
    int app_pid = 0;        // the application printing on its own, when one was started
};

// The "print" verb of the desktop.
PrintOutcome print_verb(const std::string& document, const std::string& printer) {
    PrintOutcome o;
    if (!File_Exist(document)) {
        std::string folder = Path_Folder(document);
        o.code = folder.empty() || Dir_Exist(folder) ? kShellFileNotFound : kShellPathNotFound;
        return o;
    }
    if (print_server_type(document)) {
        if (Printer_PrintFile(printer, document, Path_FileName(document)) > 0) {
            o.submitted = true;
        } else {
            Log_Err("Shell_Print: " + document + " on " + (printer.empty() ? "(no printer)" : printer) +
                    ": " + Printer_Last_Error());
            o.code = kShellPrintRefused;
        }
        return o;
    }
    if (Is_Office_Document(document)) {
        o.code = Office_Print(document, printer, false);
        o.submitted = o.code == 0;
        if (o.code == 0) o.code = kShellOk;
        return o;
    }
    // Any other type: its application's print action, when it has one. The
    // application prints on the default printer, which is `printer` now.
    std::string mime = mime_of(document);
    std::string entry = Desktop_EntryPath(Desktop_AppForMime(mime));
    std::string exec = entry.empty() ? std::string() : Desktop_PrintExec(entry);
    if (exec.empty()) {
        o.code = kShellNoAssociation;
        return o;
    }
    ProcessResult r = start(Desktop_ExecArgv(exec, absolute(document)), false);
    if (!r.started) o.code = kShellNoAssociation;
    o.app_pid = r.pid;
    return o;
}

// The LibreOffice profile of the suite: the user's own, beside the user's files.
std::string office_profile() {
    const std::string& user = Trv_Folders().user;
    return (user.empty() ? Root_Dir() : user) + "soffice/";
}

// Sets the workbook setting "print every sheet" in the profile (the other
// settings the profile holds stay).
bool set_all_sheets(const std::string& profile, bool all) {
    const std::string xcu = profile + "user/registrymodifications.xcu";
    const std::string marker =
        "oor:path=\"/org.openoffice.Office.Calc/Print/Other\"><prop oor:name=\"AllSheets\"";
    const std::string item = "<item " + marker + " oor:op=\"fuse\"><value>" + (all ? "true" : "false") +
                             "</value></prop></item>\n";
    std::string text, out;
    if (!File_Read_Bytes(xcu, text) || text.find("</oor:items>") == std::string::npos)
        text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<oor:items "
               "xmlns:oor=\"http://openoffice.org/2001/registry\" "
               "xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" "
               "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">\n"
               "</oor:items>\n";
    for (const std::string& line : Text_Lines(text)) {
        if (line.find(marker) != std::string::npos) continue;
        if (line.find("</oor:items>") != std::string::npos) out += item;
        out += line + "\n";
    }
    if (!Folder_Make(profile + "user")) return false;
    return File_Replace_Atomic(xcu, out) == 0;
}

} // namespace

void Browser_Command_Set(const std::string& program) {
    g_browser = program;
}
const std::string& Browser_Command() {
    return g_browser;
}

int Shell_run(const std::string& text, int /*style*/, int wait) {
    if (is_address(Str_Trim(text, kWhiteSpace), true)) {
        Shell_URL(Str_Trim(text, kWhiteSpace));
        return 0;
    }
    std::vector<std::string> argv = split_command(text);
    if (argv[0].empty()) return 0;
    argv[0] = searched(argv[0]);
    ProcessResult r = run_reported(argv, wait != 0, "Shell_run : ", true);
    return r.started && wait != 0 ? 1 : 0;
}

int Shell_run_Arg(const std::string& program, const std::string& argument, int /*style*/, int wait) {
    std::vector<std::string> argv{program};
    if (argument.find('"') != std::string::npos) {
        for (const auto& w : Cmd_Split(argument))
            argv.push_back(w);
    } else if (!argument.empty()) {
        argv.push_back(argument);
    }
    (void)run_reported(argv, wait != 0, "Shell_run : ", true);
    return 0;
}

int Shell_run_Wait(const std::string& command, int /*style*/, int polls, int minutes) {
    // 200 ms polls: 300 of them make a minute.
    long long limit = static_cast<long long>(polls) + 300LL * minutes;
    std::vector<std::string> argv = Cmd_Split(command);
    if (argv.empty()) return 0;
    ProcessResult r = run_reported(argv, false, "Shell_run : ", true);
    if (!r.started || limit == 0) return 0;
    int code = 0;
    while (Process_Running(r.pid, code)) {
        if (limit > 0 && --limit <= 1) return -1;
        Wait(200);
    }
    return 0;
}

void Shell_run_Word(const std::string& line_in, int /*style*/, int wait) {
    std::string line = line_in;
    if (std::size_t q = line.find("?.EXE"); q != std::string::npos)
        line.replace(q, 5, Str_UCase(Program_Name()).find('N') != std::string::npos ? "N.EXE" : ".EXE");
    std::vector<std::string> argv = Cmd_Split(line);
    if (argv.empty()) return;
    if (argv.size() > 11) {
        for (std::size_t i = 11; i < argv.size(); ++i)
            argv[10] += " " + argv[i];
        argv.resize(11);
    }
    argv[0] = searched(argv[0]);
    ProcessResult r = run_reported(argv, false, "Shell_run : ", false);
    if (!r.started) {
        Msg_Box("実行エラー：" + line);
        return;
    }
    // Its windows live as long as the process does.
    int code = 0;
    while (wait != 0 && Process_Running(r.pid, code))
        Wait(50);
}

int Shell_Open(const std::string& text) {
    if (is_address(text, false)) {
        Shell_URL(text);
        return 0;
    }
    if (!File_Exist(text) && !Dir_Exist(text)) return 0;
    int code = xdg_open_code(text);
    if (code == kShellFileNotFound || code == kShellPathNotFound || code == kShellNoAssociation)
        show_open_failure(text, code);
    return code <= 32 ? code : 0;
}

void Shell_URL(const std::string& text) {
    std::string browser;
    if (!g_browser.empty() && File_Exist(g_browser)) browser = g_browser;
    if (browser.empty()) browser = Assoc_Command(".htm");
    if (browser.empty()) {
        (void)xdg_open_code(text);
        return;
    }
    (void)run_reported({browser, text}, false, "Shell_URL : ", true);
}

std::string Assoc_Command(const std::string& text) {
    std::size_t dot = text.rfind('.');
    std::string ext = Str_Trim(dot == std::string::npos ? text : text.substr(dot + 1), kWhiteSpace);
    if (ext.empty()) return {};
    return program_of_app(Desktop_AppForMime(Desktop_MimeOfName("x." + ext)));
}

std::string Find_Exe(const std::string& document) {
    std::string program = program_of_app(Desktop_AppForMime(mime_of(document)));
    if (program.find(' ') != std::string::npos) program = "\"" + program + "\"";
    return program;
}

void Shell_file(const std::string& path, int wait, std::string& ext) {
    const bool exists = File_Exist(path) != 0;
    if (!exists && ext.empty()) return;
    if (exists) ext = lower_ext(path);
    std::string command = Assoc_Command("." + ext);
    if (!command.empty()) {
        (void)run_reported({command, absolute(path)}, wait != 0, "Shell_run : ", true);
        return;
    }
    int code = xdg_open_code(path);
    if (code == kShellFileNotFound)
        Msg_Box(path + " :  2 App Pg がファイルが見つけられません");
    else if (code == kShellPathNotFound)
        Msg_Box(path + " :  3 パスが見つかりません");
    else if (code <= 32)
        (void)VB_Err(code, "関連づけが設定されていません", "Shell_file " + path, 0);
}

int Explorer_Open(const std::string& folder) {
    int code = xdg_open_code(folder);
    if (code <= 32) show_open_failure(folder, code);
    return code <= 32 ? code : 0;
}

int Printer_Jobs(const std::string& printer) {
    int n = Printer_Queue_Count(printer);
    return n > 0 ? n : 0;
}

int Set_Printer(const std::string& name) {
    if (!Printer_Exists(name)) {
        (void)Msg_Box("Set_Printer :" + name + " = PrinterName　が存在しません。Err !", Buttons::YesNo);
        return -1;
    }
    if (int e = Printer_User_Default_Set(name)) {
        (void)VB_Err_Errno(e, Home_Dir() + ".cups/lpoptions", "Set_Printer", 0);
        return 0;
    }
    for (int i = 0; i < 61 && Printer_Default() != name; ++i)
        Wait(1000);
    return 0;
}

bool Is_Office_Document(const std::string& path) {
    static const char* const exts[] = {"doc", "docx", "xls",  "xlsx", "xlsm", "ods", "odt",
                                       "odp", "ppt",  "pptx", "rtf",  "fodt", "fods"};
    const std::string e = lower_ext(path);
    for (const char* x : exts)
        if (e == x) return true;
    return false;
}

int Office_Print(const std::string& document, const std::string& printer, bool all_sheets) {
    if (!File_Exist(document)) return kShellFileNotFound;
    std::string soffice = Which("soffice");
    if (soffice.empty()) {
        Log_Err("Office_Print: soffice (LibreOffice) is not installed; " + document + " is not printed");
        return kShellNoAssociation;
    }
    const std::string profile = office_profile();
    if (!set_all_sheets(profile, all_sheets)) {
        Log_Err("Office_Print: the LibreOffice profile " + profile + " cannot be written");
        return kShellPrintRefused;
    }
    ProcessOptions opt;
    opt.stdin_path = "/dev/null";
    opt.stdout_path = "/dev/null";
    opt.stderr_path = "/dev/null";
    opt.timeout_ms = 300000;
    ProcessResult r =
        Process_Run({soffice, "-env:UserInstallation=" + Desktop_FileUrl(Folder_Slash(profile)), "--headless",
                     "--norestore", "--nologo", "--pt", printer, absolute(document)},
                    opt);
    if (!r.started || r.exit_code != 0) {
        Log_Err("Office_Print: LibreOffice could not print " + document + " on " + printer + " (exit " +
                std::to_string(r.exit_code) + ")");
        return kShellPrintRefused;
    }
    return 0;
}

bool Printer_Wait(const std::string& printer, bool for_job) {
    return for_job ? wait_queue(printer, [](int n) { return n > 0; })
                   : wait_queue(printer, [](int n) { return n == 0; });
}

Default_Printer_Scope::Default_Printer_Scope(std::string& printer) {
    // The user's own choice (none means the server's) comes back afterwards.
    remembered_ = Printer_User_Default();
    const std::string current = Printer_Default();
    if (printer.empty()) printer = current;
    if (printer == current) return;
    if (Set_Printer(printer) == 0)
        swapped_ = true;
    else
        printer = current;
}

Default_Printer_Scope::~Default_Printer_Scope() {
    if (swapped_) (void)Printer_User_Default_Set(remembered_);
}

int Shell_Print(const std::string& document, const std::string& printer_in, int wait) {
    std::string printer = printer_in;
    Default_Printer_Scope scope(printer);
    if (wait == 1) (void)Printer_Wait(printer, false);
    PrintOutcome o = print_verb(document, printer);
    if (o.code <= 32) {
        const char* text = o.code == kShellFileNotFound   ? " : ファイルが見つかりません"
                           : o.code == kShellPathNotFound ? " : パスが見つかりません"
                           : o.code == kShellPrintRefused ? " : 印刷できませんでした"
                                                          : " : 関連づけが設定されていません";
        Ui().Notice(document + text, "確認", 3);
        if (o.code == kShellNoAssociation)
            Log_Err("Shell_Print: " + document + ": no application prints this type of document");
    } else {
        // An application that prints on its own takes a moment to queue its
        // job; one that has ended without a job left in the queue has either
        // printed already (a fast queue) or printed nothing.
        int code = 0;
        for (int i = 0; !o.submitted && i < kQueueChecks; ++i) {
            if (Printer_Jobs(printer) > 0) break;
            if (o.app_pid > 0 && !Process_Running(o.app_pid, code)) break;
            Wait(100);
        }
        if (wait != 0) (void)Printer_Wait(printer, false);
    }
    return o.code <= 32 ? o.code : 0;
}

int Shell_Print_PDF(const std::string& document, const std::string& output, const std::string& printer,
                    const std::string& job_file, const std::string& v1, const std::string& v2) {
    // Another print's job file: wait until it is gone, unless it was left behind long ago.
    for (;;) {
        struct stat st {};
        if (::stat(job_file.c_str(), &st) != 0 || std::time(nullptr) - st.st_mtime >= 30 * 60) break;
        Wait(100);
    }
    std::string line = output + "/END";
    if (Str_UCase(Path_Split(output).ext) == ".TIF") line += "/" + v1 + "/" + v2;
    if (int rc = File_Write_All(job_file, Ansi_FromUtf8(line) + "\r\n")) {
        (void)VB_Err(rc, Err_Description(rc), "Shell_Print_PDF:" + document + " " + Err_Description(rc), 0);
        return kShellPrintRefused;
    }
    int code = Shell_Print(document, printer, 1);
    File_del(job_file);
    return code;
}

void Dos_Prompt(int wait, const std::string& folder_in) {
    std::string folder = folder_in.empty() ? Log_Folder() : folder_in;
    if (folder.empty()) folder = Exe_Folder();
    for (const char* t : {"x-terminal-emulator", "gnome-terminal", "konsole", "xfce4-terminal", "xterm"}) {
        std::string term = Which(t);
        if (term.empty()) continue;
        (void)run_reported({term}, wait != 0, "Shell_run : ", true, folder);
        return;
    }
    Msg_Box("端末エミュレータが見つかりません (x-terminal-emulator)");
}

void Printers_Folder() {
    std::string tool = Which("system-config-printer");
    if (!tool.empty()) {
        (void)run_reported({tool}, true, "Shell_run : ", true);
        return;
    }
    (void)xdg_open_code("http://localhost:631/printers/");
}

void AppWiz_Open(int end) {
    if (Msg_Box("「プログラムの変更と削除」を開きます", Buttons::YesNo) != static_cast<int>(Answer::Yes))
        return;
    for (const char* t : {"gnome-software", "plasma-discover", "synaptic-pkexec"}) {
        std::string tool = Which(t);
        if (tool.empty()) continue;
        (void)run_reported({tool}, false, "Shell_run : ", true);
        if (end == 1) std::exit(0);
        return;
    }
    Msg_Box("ソフトウェアの管理プログラムが見つかりません");
}

void Win_down() {
    const std::string manage = Trv_Folders().manage + "SHUTDOWN.BAT";
    const std::string user = Trv_Folders().user + "SHUTDOWN.BAT";
    for (const std::string& script : {manage, user}) {
        if (&script != &manage && user == manage) break;
        if (!File_Exist(script)) continue;
        for (;;) {
            ProcessResult r = start({script, "K3047.EXE"}, true);
            if (r.started) break;
            const int number = Err_FromErrno(r.error, script);
            const int answer = VB_Err(number, Err_Description(number), "Win_down");
            if (answer == 4) continue; // Retry
            if (answer == 5) break;    // Ignore: the next script
            return;                    // Abort
        }
    }
}

std::vector<std::string> Exit_Argv(int flags) {
    if (flags & 2) return {"systemctl", "reboot"};
    if (flags & (1 | 8)) return {"systemctl", "poweroff"};
    const char* session = std::getenv("XDG_SESSION_ID");
    if (session && *session) return {"loginctl", "terminate-session", session};
    return {"loginctl", "terminate-user", Login_Name()};
}

int Windows_Exit(int flags) {
    ProcessResult r = start(Exit_Argv(flags), true);
    return r.started && r.exit_code == 0 ? 1 : 0;
}

} // namespace trv
