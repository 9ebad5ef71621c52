#pragma once
// Printing documents as the desktop prints them: PostScript, PDF, text and
// images straight to the print server; office documents through LibreOffice
// with the suite's own profile; other types through their application's print
// action. The chosen printer is the user's default for the time of the print.
#include "shared/session/program_start.h"

#include <string>

namespace trv {

// Prints `document` on `printer` ("" = the default). The printer is the
// user's default meanwhile (then restored). With `wait` 1 the queue is first
// waited empty, and afterwards waited empty again (each wait 601 × 100 ms at
// most). 0, or the failure code (2, 3, 29, 31; the message shown for 3 seconds).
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
// The desktop's printer settings, else the print server's web page, waited for.
void Printers_Folder();

} // namespace trv
