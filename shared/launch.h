#pragma once
// Launching programs and documents with the library's conventions: the
// program name is found with Search_path, a program the system will not
// start directly runs through /bin/sh, the caller may wait (the windows stay
// alive meanwhile), and failures end in the messages and log lines users
// know. Documents, folders and addresses open on the desktop; documents
// print on a chosen printer, which is made the user's default for the time
// of the print.
//
// Everything runs from argument vectors: no file name, title or address
// reaches a shell as command text.
#include <string>
#include <vector>

namespace trv {

// Window styles. Linux programs choose their own windows: the style is
// accepted and passed over.
inline constexpr int kStyleHide = 0;
inline constexpr int kStyleNormalFocus = 1;
inline constexpr int kStyleMinimizedFocus = 2;

// Shell-execute style results: above 32 done, 32 or less failed.
inline constexpr int kShellOk = 33;
inline constexpr int kShellFileNotFound = 2;
inline constexpr int kShellPathNotFound = 3;
inline constexpr int kShellNoAssociation = 31;
inline constexpr int kShellPrintRefused = 29; // the print server refused the job

// The browser program for Shell_URL ("" by default: the desktop's choice).
void Browser_Command_Set(const std::string& program);
[[nodiscard]] const std::string& Browser_Command();

// Starts a command line. An address (http://, https://, file://, ftp://, any
// case) opens in the browser and gives 0. Otherwise the program (up to the
// first space, or a quoted or dotted path with spaces that names a file) is
// looked up with Search_path and started with the words after it (at most
// 11, quotes group). With `wait` set: 1 after the program ended, else 0.
int Shell_run(const std::string& text, int style, int wait);
// Starts `program` with one argument (an argument holding a double quote is
// split at its quotes). Always 0.
int Shell_run_Arg(const std::string& program, const std::string& argument, int style, int wait);
// Starts a command as given (words split at spaces, quotes group; no
// search) and waits for it in 200 ms polls: `polls` + 300 × `minutes` polls at
// most; a negative count waits without limit. 0 when it ended (or 0 polls
// asked), -1 when the limit ran out (the program is left running).
int Shell_run_Wait(const std::string& command, int style, int polls, int minutes);
// Starts a command line whose "?.EXE" names the variant of the running
// program ("N.EXE" when the running program's name holds an N, else ".EXE");
// "実行エラー：" and the line when nothing starts. With `wait`, waits for the
// program to end.
void Shell_run_Word(const std::string& line, int style, int wait);

// Opens an address in the browser or an existing document with its
// application. 0, or the failure code (2, 3, 31; its message shown).
int Shell_Open(const std::string& text);
// Opens an address or file in the browser.
void Shell_URL(const std::string& text);
// The program that opens files of the extension of `text` ("" when none).
[[nodiscard]] std::string Assoc_Command(const std::string& text);
// The program that opens `document` (quoted when its path holds a space), "" when none.
[[nodiscard]] std::string Find_Exe(const std::string& document);
// Opens a document with the program of its type. `ext` (no dot) names the
// type of a document that does not exist yet; it is filled in otherwise.
void Shell_file(const std::string& path, int wait, std::string& ext);
// Opens a folder in the file manager. 0, or the failure code (message shown).
int Explorer_Open(const std::string& folder);

// Prints `document` on `printer` ("" = the default), as the desktop prints it:
// PostScript, PDF, text and images straight to the print server; office
// documents through LibreOffice; other types through their application's print
// action. The printer is the user's default meanwhile (then restored). With
// `wait` 1 the queue is first waited empty, and afterwards waited empty again
// (each wait 601 × 100 ms at most). 0, or the failure code (2, 3, 29, 31; the
// message shown for 3 seconds).
int Shell_Print(const std::string& document, const std::string& printer, int wait);
// Office documents through LibreOffice, run headless with the suite's own
// profile; `all_sheets` prints every sheet of a workbook. 0 done, else the failure code.
int Office_Print(const std::string& document, const std::string& printer, bool all_sheets);
// True for the types Office_Print handles (by extension).
[[nodiscard]] bool Is_Office_Document(const std::string& path);
// Active jobs in the printer's queue ("" = the default printer); 0 when none
// or when the queue cannot be read.
[[nodiscard]] int Printer_Jobs(const std::string& printer);
// Waits (601 × 100 ms at most) until the printer's queue is empty, or with
// `for_job` until it holds a job. True when it came to that.
bool Printer_Wait(const std::string& printer, bool for_job);
// Makes `printer` the user's default for the scope's life and restores the
// user's own choice afterwards. `printer` "" means the default; a printer
// that does not exist is asked about (Set_Printer) and becomes the default.
class Default_Printer_Scope {
  public:
    explicit Default_Printer_Scope(std::string& printer);
    ~Default_Printer_Scope();
    Default_Printer_Scope(const Default_Printer_Scope&) = delete;
    Default_Printer_Scope& operator=(const Default_Printer_Scope&) = delete;

  private:
    std::string remembered_;
    bool swapped_ = false;
};
// Makes `name` the user's default printer: 0, or -1 after asking when no
// printer has that name (the default stays).
int Set_Printer(const std::string& name);
// Waits while `job_file` exists and is younger than 30 minutes, writes it as
// "<output>/END" (TIF: "/<v1>/<v2>" added), prints with Shell_Print (waiting)
// and deletes it. The Shell_Print result.
int Shell_Print_PDF(const std::string& document, const std::string& output, const std::string& printer,
                    const std::string& job_file, const std::string& v1, const std::string& v2);

// A terminal in `folder` ("" = the log folder).
void Dos_Prompt(int wait, const std::string& folder);
// The desktop's printer settings, else the print server's web page, waited for.
void Printers_Folder();
// Asks, then opens the desktop's software centre; `end` 1 ends the program after.
void AppWiz_Open(int end);
// Runs SHUTDOWN.BAT of the manage folder, then that of the user folder.
void Win_down();
// Ends the session (flags 0), powers off (1 or 8) or restarts (2). 1 asked, 0 not.
int Windows_Exit(int flags);
// The command Windows_Exit runs for `flags`.
[[nodiscard]] std::vector<std::string> Exit_Argv(int flags);

} // namespace trv
