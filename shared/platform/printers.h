#pragma once
// Printers and their queues, from the CUPS server.
#include <string>
#include <vector>

namespace trv {

// Names of the printers the user can print to.
[[nodiscard]] std::vector<std::string> Printer_List();
// The user's default printer (per-user lpoptions, else the server's), "" when none.
[[nodiscard]] std::string Printer_Default();
// Number of active (pending, held or processing) jobs in the queue of `printer`
// (the default printer when empty); -1 when the server cannot be asked.
[[nodiscard]] int Printer_Jobs(const std::string& printer);
// Prints a file onto a printer with a title; returns the job id, 0 on failure.
int Printer_PrintFile(const std::string& printer, const std::string& path, const std::string& title);

} // namespace trv
