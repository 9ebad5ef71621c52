/*
 * Wraps the CUPS client calls for listing printers, finding the default, counting queued jobs and
 * printing, and edits the user's lpoptions file to set a per-user default. Each printer query
 * fetches the full destination list with cupsGetDests and frees it before returning. The queue and
 * print calls use the default printer when none is named. The lpoptions helpers work on the file's
 * text line by line, telling "Default " and "Dest " lines apart by their keyword.
 */
#include "shared/platform/printers.h"

#include "shared/platform/fd_io.h"
#include "shared/platform/files.h"
#include "shared/platform/paths.h"

#include <cerrno>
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
    // With a null name, cupsGetDest picks the default destination from the list; its name is
    // copied before the list is freed.
    if (cups_dest_t* d = cupsGetDest(nullptr, nullptr, n, dests)) name = d->name;
    cupsFreeDests(n, dests);
    return name;
}

bool Printer_Exists(const std::string& printer) {
    // An empty name never matches, even if a listed name were empty.
    if (printer.empty()) return false;
    for (const std::string& p : Printer_List())
        if (p == printer) return true;
    return false;
}

namespace {

std::string lpoptions_path() { return Home_Dir() + ".cups/lpoptions"; }

// The destination name of an lpoptions line after its keyword ("" when none).
std::string line_dest(const std::string& line, std::size_t keyword_len) {
    // For "Dest office sides=two" with keyword_len 5 this gives "office"; a line with no options
    // yields the rest of the line.
    std::size_t end = line.find_first_of(" \t", keyword_len);
    return line.substr(keyword_len, end == std::string::npos ? std::string::npos : end - keyword_len);
}

} // namespace

std::string Printer_User_Default() {
    std::string text;
    // A missing or unreadable file counts as naming no default, so callers fall back to the
    // server's default.
    if (Path_Read_All(lpoptions_path(), text) != 0) return {};
    for (const std::string& line : Text_Lines(text))
        if (line.rfind("Default ", 0) == 0) return line_dest(line, 8);
    return {};
}

int Printer_User_Default_Set(const std::string& printer) {
    std::string text;
    (void)Path_Read_All(lpoptions_path(), text);
    std::string out;
    bool named = false;
    for (std::string line : Text_Lines(text)) {
        // The old default keeps its options as an ordinary destination line;
        // the new one's options line becomes the default line.
        if (line.rfind("Default ", 0) == 0) {
            // "Default office sides=two" becomes "Dest office sides=two".
            line = "Dest " + line.substr(8);
            // A destination line without options says nothing: it goes.
            if (line.find_first_of(" \t", 5) == std::string::npos && line_dest(line, 5) != printer) line.clear();
        }
        // "Dest lab media=A4" with `printer` "lab" becomes "Default lab media=A4", and the bare
        // Default line is not appended later.
        if (!printer.empty() && line.rfind("Dest ", 0) == 0 && line_dest(line, 5) == printer) {
            line = "Default " + line.substr(5);
            named = true;
        }
        if (!line.empty()) out += line + "\n";
    }
    if (!printer.empty() && !named) out += "Default " + printer + "\n";
    // Folder_Make reports only true or false, so EACCES stands in when it leaves errno at 0.
    if (!Folder_Make(Home_Dir() + ".cups")) return errno ? errno : EACCES;
    return File_Replace_Atomic(lpoptions_path(), out);
}

int Printer_Queue_Count(const std::string& printer) {
    std::string name = printer.empty() ? Printer_Default() : printer;
    if (name.empty()) return -1;
    cups_job_t* jobs = nullptr;
    int n = cupsGetJobs(&jobs, name.c_str(), 0, CUPS_WHICHJOBS_ACTIVE);
    // A negative count means the server could not be asked; there is no list to free then.
    if (n < 0) return -1;
    cupsFreeJobs(n, jobs);
    return n;
}

int Printer_PrintFile(const std::string& printer, const std::string& path, const std::string& title) {
    std::string name = printer.empty() ? Printer_Default() : printer;
    if (name.empty()) return 0;
    // cupsPrintFile returns the job id, or 0 when the job was not accepted.
    return cupsPrintFile(name.c_str(), path.c_str(), title.c_str(), 0, nullptr);
}

} // namespace trv

namespace trv {

std::string Printer_Last_Error() {
    const char* e = cupsLastErrorString();
    return e ? e : "";
}

} // namespace trv
