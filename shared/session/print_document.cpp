/*
 * Prints documents and manages the printer that receives them. Shell_Print makes the target
 * printer the user's default for the duration through Default_Printer_Scope, then print_verb picks
 * a route by type: types the print server filters itself go straight to the queue, office
 * documents go through headless LibreOffice with a profile of the suite's own, and other types run
 * their desktop application's print action, which prints on the default printer. Afterwards the
 * queue is polled in 100 ms steps to see the job arrive and, on request, drain. Shell_Print_PDF
 * writes a one-line job file before printing and deletes it afterwards, waiting while another
 * print's job file exists.
 */
#include "shared/session/print_document.h"

#include "shared/base/codepage.h"
#include "shared/base/errmap.h"
#include "shared/base/text_search.h"
#include "shared/files/fileops.h"
#include "shared/platform/desktop.h"
#include "shared/platform/fd_io.h"
#include "shared/platform/files.h"
#include "shared/platform/paths.h"
#include "shared/platform/printers.h"
#include "shared/platform/process.h"
#include "shared/runtime/error_report.h"
#include "shared/runtime/log.h"
#include "shared/runtime/ui.h"
#include "shared/runtime/wait.h"
#include "shared/session/identity.h"
#include "shared/session/open_document.h"
#include "shared/session/program_start.h"

#include <ctime>
#include <sys/stat.h>

namespace trv {

namespace {

// 601 × 100 ms = 60.1 seconds.
constexpr int kQueueChecks = 601; // 601 checks 100 ms apart: about a minute

// Waits (at most 601 × 100 ms) until the queue's count satisfies `done`.
template <class Pred> bool wait_queue(const std::string& printer, Pred done) {
    for (int i = 0; i < kQueueChecks; ++i) {
        // `done` gets the count with query errors counted as an empty queue.
        if (done(Printer_Jobs(printer))) return true;
        Wait(100);
    }
    return false;
}

// Types the print server turns into pages itself (its filters).
bool print_server_type(const std::string& path) {
    static const char* const exts[] = {"ps",   "eps", "pdf", "txt",  "text", "log", "png", "jpg",
                                       "jpeg", "gif", "tif", "tiff", "pnm",  "pbm", "pgm", "ppm"};
    const std::string e = Document_Ext(path);
    for (const char* x : exts)
        if (e == x) return true;
    // Besides the listed extensions, any name whose glob type starts with text/plain.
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
        o.code = Shell_Missing_Code(document);
        return o;
    }
    if (print_server_type(document)) {
        // A positive result means the server accepted the job; a refusal is logged with the
        // server's error text.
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
        // Office_Print's 0 becomes kShellOk, the success value Shell_Print tests for.
        o.submitted = o.code == 0;
        if (o.code == 0) o.code = kShellOk;
        return o;
    }
    // Any other type: its application's print action, when it has one. The
    // application prints on the default printer, which is `printer` now.
    std::string mime = Document_Mime(document);
    std::string entry = Desktop_EntryPath(Desktop_AppForMime(mime));
    std::string exec = entry.empty() ? std::string() : Desktop_PrintExec(entry);
    if (exec.empty()) {
        o.code = kShellNoAssociation;
        return o;
    }
    // The application is started without waiting; its pid is kept so Shell_Print can watch it end.
    ProcessResult r = Start_Program(Desktop_ExecArgv(exec, Document_Path_Arg(document)), false, {}, true);
    if (!r.started) o.code = kShellNoAssociation;
    o.app_pid = r.pid;
    return o;
}

// The LibreOffice profile of the suite: the user's own, beside the user's files.
std::string office_profile() {
    const std::string& user = Trv_Folders().user;
    // Without a user folder the profile goes under the root folder.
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
    // A missing profile file, or one without the closing tag, is replaced by an empty settings
    // document.
    if (!File_Read_Bytes(xcu, text) || text.find("</oor:items>") == std::string::npos)
        text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<oor:items "
               "xmlns:oor=\"http://openoffice.org/2001/registry\" "
               "xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" "
               "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">\n"
               "</oor:items>\n";
    for (const std::string& line : Text_Lines(text)) {
        // Any old AllSheets line is dropped and the new item goes just before the closing tag, so
        // the setting appears once; this works line by line.
        if (line.find(marker) != std::string::npos) continue;
        if (line.find("</oor:items>") != std::string::npos) out += item;
        out += line + "\n";
    }
    if (!Folder_Make(profile + "user")) return false;
    // Replaced in one step, so LibreOffice never reads a half-written file.
    return File_Replace_Atomic(xcu, out) == 0;
}

} // namespace

int Printer_Jobs(const std::string& printer) {
    int n = Printer_Queue_Count(printer);
    // A negative count (a query error) is reported as 0.
    return n > 0 ? n : 0;
}

int Set_Printer(const std::string& name) {
    // -1 after the message; Default_Printer_Scope then keeps the current printer.
    if (!Printer_Exists(name)) {
        (void)Msg_Box("Set_Printer :" + name + " = PrinterName　が存在しません。Err !", Buttons::YesNo);
        return -1;
    }
    // A failed change is reported against the user's lpoptions file, and 0 is still returned.
    if (int e = Printer_User_Default_Set(name)) {
        (void)VB_Err_Errno(e, Home_Dir() + ".cups/lpoptions", "Set_Printer", 0);
        return 0;
    }
    // Polls up to 61 seconds for the default to read back as `name`; returns 0 whether or not it
    // does.
    for (int i = 0; i < 61 && Printer_Default() != name; ++i)
        Wait(1000);
    return 0;
}

bool Is_Office_Document(const std::string& path) {
    static const char* const exts[] = {"doc", "docx", "xls",  "xlsx", "xlsm", "ods", "odt",
                                       "odp", "ppt",  "pptx", "rtf",  "fodt", "fods"};
    const std::string e = Document_Ext(path);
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
    // Five minutes; -env:UserInstallation points LibreOffice at the suite's profile, so the
    // AllSheets setting applies without touching the user's own profile.
    opt.timeout_ms = 300000;
    ProcessResult r =
        Process_Run({soffice, "-env:UserInstallation=" + Desktop_FileUrl(Folder_Slash(profile)), "--headless",
                     "--norestore", "--nologo", "--pt", printer, Document_Path_Arg(document)},
                    opt);
    // Not started, or any nonzero exit, counts as refused.
    if (!r.started || r.exit_code != 0) {
        Log_Err("Office_Print: LibreOffice could not print " + document + " on " + printer + " (exit " +
                std::to_string(r.exit_code) + ")");
        return kShellPrintRefused;
    }
    return 0;
}

bool Printer_Wait(const std::string& printer, bool for_job) {
    // for_job waits for at least one job in the queue; otherwise for an empty queue.
    return for_job ? wait_queue(printer, [](int n) { return n > 0; })
                   : wait_queue(printer, [](int n) { return n == 0; });
}

Default_Printer_Scope::Default_Printer_Scope(std::string& printer) {
    // The user's own choice (none means the server's) comes back afterwards.
    remembered_ = Printer_User_Default();
    const std::string current = Printer_Default();
    // An empty printer becomes the current default, handed back through the reference.
    if (printer.empty()) printer = current;
    if (printer == current) return;
    // When the switch fails, `printer` is reset to the current default so the caller prints there.
    if (Set_Printer(printer) == 0)
        swapped_ = true;
    else
        printer = current;
}

Default_Printer_Scope::~Default_Printer_Scope() {
    // Restores only after a switch; an empty remembered value hands the choice back to the server.
    if (swapped_) (void)Printer_User_Default_Set(remembered_);
}

int Shell_Print(const std::string& document, const std::string& printer_in, int wait) {
    std::string printer = printer_in;
    Default_Printer_Scope scope(printer);
    // With `wait` 1 earlier jobs leave the queue before this one is sent.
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
        // Runs only when nothing was submitted: it stops when a job appears, the application ends,
        // or after about a minute.
        for (int i = 0; !o.submitted && i < kQueueChecks; ++i) {
            if (Printer_Jobs(printer) > 0) break;
            if (o.app_pid > 0 && !Process_Running(o.app_pid, code)) break;
            Wait(100);
        }
        // An application still printing runs on; its end is still collected.
        if (o.app_pid > 0 && Process_Running(o.app_pid, code)) Process_Release(o.app_pid);
        // Any nonzero `wait` then waits for the queue to empty.
        if (wait != 0) (void)Printer_Wait(printer, false);
    }
    return o.code <= 32 ? o.code : 0;
}

int Shell_Print_PDF(const std::string& document, const std::string& output, const std::string& printer,
                    const std::string& job_file, const std::string& v1, const std::string& v2) {
    // Another print's job file: wait until it is gone, unless it was left behind long ago.
    for (;;) {
        struct stat st {};
        // Goes on when the job file is absent or at least 30 minutes old (30 × 60 = 1800 seconds).
        if (::stat(job_file.c_str(), &st) != 0 || std::time(nullptr) - st.st_mtime >= 30 * 60) break;
        Wait(100);
    }
    std::string line = output + "/END";
    // For example output "/tmp/a.tif" with v1 "1" and v2 "2" gives "/tmp/a.tif/END/1/2"; the
    // extension test ignores case.
    if (Str_UCase(Path_Split(output).ext) == ".TIF") line += "/" + v1 + "/" + v2;
    // The line is written in CP932 and ends with CR LF.
    if (int rc = File_Write_All(job_file, Ansi_FromUtf8(line) + "\r\n")) {
        (void)VB_Err(rc, Err_Description(rc), "Shell_Print_PDF:" + document + " " + Err_Description(rc), 0);
        return kShellPrintRefused;
    }
    // Wait 1 drains the queue before and after printing; the job file is deleted whatever the
    // result.
    int code = Shell_Print(document, printer, 1);
    File_del(job_file);
    return code;
}

void Printers_Folder() {
    // The printer tool is waited for; without it the print server's web page on port 631 is
    // opened.
    std::string tool = Which("system-config-printer");
    if (!tool.empty()) {
        (void)Start_Reported({tool}, true, "Shell_run : ", true);
        return;
    }
    (void)Desktop_Open_Code("http://localhost:631/printers/");
}

} // namespace trv
