#include "converter/k3621.h"

#include "converter/session_link.h"
#include "converter/startup.h"
#include "shared/ui.h"
#include "shared/log.h"
#include "shared/platform/fd_io.h"

#include <cstdio>
#include <string>
#include <vector>

namespace trv {

namespace {

constexpr const char* kUsage =
    "Usage: K3621 [DOCUMENT [OUTPUT] [WORD...]]\n"
    "       K3621 [WORD...] < JOB\n"
    "       K3621 --session\n"
    "\n"
    "Converts a print job or a document into PDF, TIFF, JPEG or BMP in the work folder\n"
    "(~/TRV/USERS/<login>/PdfWriter/ unless the settings name another).\n"
    "\n"
    "  DOCUMENT   PostScript is converted at once; any other document is printed onto\n"
    "             the converter's printer and comes back as the result\n"
    "  OUTPUT     the result's path (its extension chooses the format)\n"
    "  WORD       PDF, PDFIMG, TIF, FAX, JPG, GIF or BMP chooses the format; BAT or END\n"
    "             ends the program after the job instead of opening its window\n"
    "  < JOB      a PostScript or PDF print job on standard input, named after its title\n"
    "  --session  runs in the desktop session and shows the results of printed jobs\n"
    "  --help     shows this text\n"
    "\n"
    "Without a display the result's path is written to standard output; messages go to\n"
    "standard error and to K3621.ERR in the work folder. The exit status is 0 when a\n"
    "result was made, 1 when not.\n";

} // namespace

int K3621_Main(int argc, char** argv) {
    App_Title_Set("K3621");
    // A job cancelled while its output is written leaves no temporary beside it.
    AtomicFile::RemoveTemporariesOnStop();
    std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    if (!args.empty() && args[0] == "--session") return Session_Main();
    if (!args.empty() && (args[0] == "--help" || args[0] == "-h")) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    // An option the converter does not know is no document to look for.
    if (!args.empty() && args[0].rfind("--", 0) == 0) {
        std::fprintf(stderr, "K3621: unknown option %s\n\n%s", args[0].c_str(), kUsage);
        return 2;
    }
    // Under the print server no window can open: the user's session shows the result.
    if (!Has_Display()) ShowResult_Set(&Session_ShowResult);
    return K3621_Run(args, 0);
}

} // namespace trv
