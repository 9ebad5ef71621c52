#include "shared/platform/printers.h"

#include <cups/cups.h>

namespace trv {

std::vector<std::string> Printer_List() {
    std::vector<std::string> out;
    cups_dest_t* dests = nullptr;
    int n = cupsGetDests(&dests);
    for (int i = 0; i < n; ++i)
        if (!dests[i].instance) out.emplace_back(dests[i].name);
    cupsFreeDests(n, dests);
    return out;
}

std::string Printer_Default() {
    cups_dest_t* dests = nullptr;
    int n = cupsGetDests(&dests);
    std::string name;
    if (cups_dest_t* d = cupsGetDest(nullptr, nullptr, n, dests)) name = d->name;
    cupsFreeDests(n, dests);
    return name;
}

int Printer_Jobs(const std::string& printer) {
    std::string name = printer.empty() ? Printer_Default() : printer;
    if (name.empty()) return -1;
    cups_job_t* jobs = nullptr;
    int n = cupsGetJobs(&jobs, name.c_str(), 0, CUPS_WHICHJOBS_ACTIVE);
    if (n < 0) return -1;
    cupsFreeJobs(n, jobs);
    return n;
}

int Printer_PrintFile(const std::string& printer, const std::string& path, const std::string& title) {
    std::string name = printer.empty() ? Printer_Default() : printer;
    if (name.empty()) return 0;
    return cupsPrintFile(name.c_str(), path.c_str(), title.c_str(), 0, nullptr);
}

} // namespace trv
