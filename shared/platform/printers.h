#pragma once
// Printers and their queues, from the CUPS server.
#include <string>
#include <vector>

namespace trv {

// Names of the printers the user can print to.
[[nodiscard]] std::vector<std::string> Printer_List();
// The user's default printer (per-user lpoptions, else the server's), "" when none.
[[nodiscard]] std::string Printer_Default();
// True when the server has a printer of exactly that name.
[[nodiscard]] bool Printer_Exists(const std::string& printer);
// The user's own default printer as the user's lpoptions file names it
// ("~/.cups/lpoptions", the file `lpoptions -d` writes), "" when it names none.
[[nodiscard]] std::string Printer_User_Default();
// Makes `printer` the user's own default in that file ("" removes the user's
// choice, so the server's default applies again). Other lines stay as they
// are. 0 done, else errno.
int Printer_User_Default_Set(const std::string& printer);
// Number of active (pending, held or processing) jobs in the queue of `printer`
// (the default printer when empty); -1 when the server cannot be asked.
[[nodiscard]] int Printer_Queue_Count(const std::string& printer);
// Prints a file onto a printer with a title; returns the job id, 0 on failure.
int Printer_PrintFile(const std::string& printer, const std::string& path, const std::string& title);
// The print server's reason for the last failed request of this thread.
[[nodiscard]] std::string Printer_Last_Error();

} // namespace trv
