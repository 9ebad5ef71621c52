// k3621-setup-printer [--settings-only] [NAME]: adds the converter's printer
// to CUPS and makes it the running user's OutputPrinter of K3621
// (--settings-only: only the latter, for each further user). The printer uses the k3621 backend and a generic
// PostScript PPD, so CUPS's filters turn PDF, text and images into the
// PostScript that the converter reads.
#include "converter/settings.h"
#include "converter/startup.h"
#include "shared/fileops.h"
#include "shared/platform/paths.h"
#include "shared/platform/process.h"

#include <cstdio>
#include <string>

namespace {

constexpr const char* kDefaultName = "K3621";
constexpr const char* kPpd = "drv:///sample.drv/generic.ppd";

bool valid_name(const std::string& n) {
    if (n.empty() || n.size() > 127) return false;
    for (unsigned char c : n)
        if (c <= ' ' || c == 127 || c == '/' || c == '#' || c == '\\' || c == '\'' || c == '"') return false;
    return true;
}

bool add_printer(const std::string& name) {
    std::string lpadmin = trv::Which("lpadmin");
    if (lpadmin.empty() && trv::File_Exist("/usr/sbin/lpadmin")) lpadmin = "/usr/sbin/lpadmin";
    if (lpadmin.empty()) {
        std::fprintf(stderr, "k3621-setup-printer: lpadmin not found (Debian package cups-client)\n");
        return false;
    }
    trv::ProcessResult r = trv::Process_Run({lpadmin, "-p", name, "-E", "-v", "k3621:/", "-m", kPpd,
                                             "-D", "K3621 document converter", "-o", "printer-error-policy=abort-job"});
    if (!r.started || r.exit_code != 0) {
        std::fprintf(stderr, "k3621-setup-printer: lpadmin failed (exit %d); is CUPS running and may you administer it?\n",
                     r.exit_code);
        return false;
    }
    std::printf("printer %s added\n", name.c_str());
    return true;
}

} // namespace

int main(int argc, char** argv) {
    bool settings_only = false;
    std::string name = kDefaultName;
    int names = 0;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--settings-only") {
            settings_only = true;
        } else if (a.empty() || a[0] == '-' || ++names > 1) {
            std::fprintf(stderr, "usage: k3621-setup-printer [--settings-only] [NAME]   (default %s)\n",
                         kDefaultName);
            return 2;
        } else {
            name = a;
        }
    }
    if (!valid_name(name)) {
        std::fprintf(stderr, "k3621-setup-printer: \"%s\" is not a printer name CUPS accepts\n", name.c_str());
        return 2;
    }
    if (!settings_only && !add_printer(name)) return 1;

    trv::Program_Name_Set("K3621");
    std::string path = trv::Settings_Path(trv::K3621_UserFolder());
    trv::ConverterSettings s;
    (void)trv::LoadSettings(s, path);
    s.OutputPrinter = name;
    if (trv::SaveSettings(s, path) != 0) {
        std::fprintf(stderr, "k3621-setup-printer: %s could not be written\n", path.c_str());
        return 1;
    }
    std::printf("K3621 prints documents through %s (settings: %s)\n", name.c_str(), path.c_str());
    return 0;
}
