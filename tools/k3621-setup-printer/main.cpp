// k3621-setup-printer [--share] [--no-auth] [--settings-only] [NAME]: adds the
// converter's printer to CUPS and makes it the converter's printer of every
// user of this machine who has not chosen another (--settings-only: only of
// the running user, in that user's own settings). The queue's driver file
// makes CUPS hand PDF jobs to the k3621 backend as PDF (text keeps its
// fonts) and PostScript as PostScript. A job that cannot be converted is
// aborted and the queue goes on with the next (error policy "abort-job").
// The queue authenticates the user who prints (CUPS's "authenticated"
// policy), so that a job's user name cannot be made up and nobody can put a
// file into another user's folder. On this machine that costs nothing: CUPS
// knows the account of a program on its local socket from the socket itself
// (peer credentials), and asks a password only of clients over the network.
// --no-auth keeps a queue that takes any user name a client gives, for a
// machine whose users all trust each other; --require-auth is the default.
// --share publishes the queue to the other machines of the office over IPP
// (the server's printer sharing on, the queue shared); each user's result
// lands in that user's folder on this server, under the same account name.
#include "converter/settings.h"
#include "converter/startup.h"
#include "shared/base/install_settings.h"
#include "shared/files/fileops.h"
#include "shared/platform/files.h"
#include "shared/platform/install_file.h"
#include "shared/platform/paths.h"
#include "shared/platform/process.h"

#include <algorithm>
#include <cstdio>
#include <unistd.h>
#include <string>
#include <vector>

#ifndef TRV_K3621_PPD_INSTALLED
#define TRV_K3621_PPD_INSTALLED "/usr/local/share/trv/k3621.ppd"
#endif

namespace {

constexpr const char* kDefaultName = "K3621";

bool valid_name(const std::string& n) {
    if (n.empty() || n.size() > 127) return false;
    for (unsigned char c : n)
        if (c <= ' ' || c == 127 || c == '/' || c == '#' || c == '\\' || c == '\'' || c == '"') return false;
    return true;
}

// The driver file: beside this program in a build tree, else the installed one.
std::string find_ppd() {
    std::string beside = trv::Exe_Folder() + "k3621.ppd";
    if (trv::File_Exist(beside)) return beside;
    return trv::File_Exist(TRV_K3621_PPD_INSTALLED) ? TRV_K3621_PPD_INSTALLED : std::string();
}

// A CUPS administration program (on PATH or in /usr/sbin), "" when missing.
std::string cups_tool(const char* name) {
    std::string tool = trv::Which(name);
    if (tool.empty() && trv::File_Exist(std::string("/usr/sbin/") + name)) tool = std::string("/usr/sbin/") + name;
    if (tool.empty()) std::fprintf(stderr, "k3621-setup-printer: %s not found (Debian package cups-client)\n", name);
    return tool;
}

bool run_ok(const std::vector<std::string>& argv) {
    trv::ProcessResult r = trv::Process_Run(argv);
    return r.started && r.exit_code == 0;
}

// Printer sharing of the server on (cupsctl: it listens on the network and
// lets the local networks print), then the queue itself shared.
bool share_printer(const std::string& name) {
    std::string cupsctl = cups_tool("cupsctl"), lpadmin = cups_tool("lpadmin");
    if (cupsctl.empty() || lpadmin.empty()) return false;
    if (!run_ok({cupsctl, "--share-printers"})) {
        std::fprintf(stderr, "k3621-setup-printer: cupsctl --share-printers failed; may you administer CUPS?\n");
        return false;
    }
    // The server restarts with its new settings: ask until it answers.
    bool shared = false;
    for (int i = 0; i < 50 && !shared; ++i) {
        shared = run_ok({lpadmin, "-p", name, "-o", "printer-is-shared=true"});
        if (!shared) ::usleep(200000);
    }
    if (!shared) {
        std::fprintf(stderr, "k3621-setup-printer: the queue %s could not be shared\n", name.c_str());
        return false;
    }
    std::printf("printer %s shared: other machines print to ipp://<this server>/printers/%s\n", name.c_str(),
                name.c_str());
    return true;
}

bool add_printer(const std::string& name, bool require_auth) {
    std::string lpadmin = cups_tool("lpadmin");
    if (lpadmin.empty()) return false;
    std::string ppd = find_ppd();
    if (ppd.empty()) {
        std::fprintf(stderr, "k3621-setup-printer: the driver file k3621.ppd is missing (looked beside this program "
                             "and at %s)\n",
                     TRV_K3621_PPD_INSTALLED);
        return false;
    }
    std::vector<std::string> argv{lpadmin, "-p", name, "-E", "-v", "k3621:/", "-P", ppd,
                                  "-D", "K3621 document converter", "-o", "printer-error-policy=abort-job"};
    // Set either way, so that running the command again turns a queue's
    // authentication on or off.
    argv.push_back("-o");
    argv.push_back(require_auth ? "printer-op-policy=authenticated" : "printer-op-policy=default");
    trv::ProcessResult r = trv::Process_Run(argv);
    if (!r.started || r.exit_code != 0) {
        std::fprintf(stderr, "k3621-setup-printer: lpadmin failed (exit %d); is CUPS running and may you administer "
                             "it?%s\n",
                     r.exit_code,
                     require_auth ? " (an authenticating queue needs a <Policy authenticated> in cupsd.conf, as Debian's "
                                    "has; --no-auth adds one without)"
                                  : "");
        return false;
    }
    std::printf("printer %s added%s\n", name.c_str(),
                require_auth ? "; CUPS authenticates the users who print on it"
                             : "; it takes any user name a client gives (--no-auth)");
    return true;
}

// Notes in the machine's installation settings that this command added the
// queue: removing the package removes the queues noted so, and keeps those
// an administrator added by hand. Names are separated by spaces, which CUPS
// does not allow in a name.
int note_added(const std::string& name) {
    constexpr const char* kKey = "ADDED_PRINTERS";
    std::string bytes;
    (void)trv::File_Read_Bytes(trv::Install_Settings_System_Path(), bytes);
    // The last line of the key counts, as for the package's removal script.
    std::string list;
    for (const std::string& line : trv::Text_Lines(bytes))
        if (trv::install_file::Is_Key_Line(line, kKey)) list = line.substr(std::char_traits<char>::length(kKey) + 1);
    while (!list.empty() && list.back() == ' ') list.pop_back();
    if ((" " + list + " ").find(" " + name + " ") != std::string::npos) return 0;
    return trv::Install_Setting_Save_System(kKey, list.empty() ? name : list + " " + name);
}

} // namespace

int main(int argc, char** argv) {
    bool settings_only = false, require_auth = true, share = false;
    std::string name = kDefaultName;
    int names = 0;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--settings-only") {
            settings_only = true;
        } else if (a == "--require-auth") {
            require_auth = true;
        } else if (a == "--no-auth") {
            require_auth = false;
        } else if (a == "--share") {
            share = true;
        } else if (a.empty() || a[0] == '-' || ++names > 1) {
            std::fprintf(stderr, "usage: k3621-setup-printer [--share] [--no-auth] [--settings-only] [NAME]   (default %s)\n",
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
    if (!settings_only) {
        if (!add_printer(name, require_auth)) return 1;
        if (int e = note_added(name))
            std::fprintf(stderr, "k3621-setup-printer: %s could not note the printer (error %d): removing the package "
                                 "will keep it\n",
                         trv::Install_Settings_System_Path().c_str(), e);
        if (share && !share_printer(name)) return 1;
        // Every user's converter prints through this printer unless the
        // user's own settings name another.
        if (int e = trv::Install_Setting_Save_System(trv::kSetOutputPrinter, name)) {
            std::fprintf(stderr, "k3621-setup-printer: %s could not be written (error %d)\n",
                         trv::Install_Settings_System_Path().c_str(), e);
            return 1;
        }
        std::printf("K3621 of every user prints documents through %s (%s)\n", name.c_str(),
                    trv::Install_Settings_System_Path().c_str());
        return 0;
    }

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
