/*
 * Checks addresses against the allow and deny list files named by the SMTP settings, reading each
 * file into its own cache on first use. Both caches are dropped whenever the settings load count
 * changes or Mail_Lists_Forget is called, so the next check reads the file again.
 */
#include "mailer/mail_lists.h"

#include "mailer/bsmtp_settings.h"
#include "mailer/mail_text.h"
#include "shared/records.h"

#include <optional>
#include <vector>

namespace trv {
namespace {

std::optional<std::vector<std::string>> g_ok, g_ng;
// The settings load the lists were read under: a new load (another program
// folder, the option switched) reads them again.
unsigned long g_read_under = 0;

const std::vector<std::string>& List(std::optional<std::vector<std::string>>& cache, const std::string& path) {
    // A lookup of either list clears both caches, so after a settings reload neither list is
    // served from the old cache.
    if (g_read_under != Bsmtp_Load_Count()) {
        g_ok.reset();
        g_ng.reset();
        g_read_under = Bsmtp_Load_Count();
    }
    if (!cache) {
        std::vector<std::string> lines;
        int count = 0;
        (void)FileLoad_Line(lines, path, count);
        cache = std::move(lines);
    }
    return *cache;
}

} // namespace

void Mail_Lists_Forget() {
    g_ok.reset();
    g_ng.reset();
}

int Mail_Allow_Chk(const std::string& address_in, std::string& note) {
    const std::string address = address_in.find('<') == std::string::npos ? address_in : Mail_Bare_Address(address_in);
    note.clear();
    if (!Bsmtp().permission) return 1;
    const auto& lines = List(g_ok, Bsmtp().mail_ok);
    auto at = address.find('@');
    // With the permission option on, an address without "@" never passes.
    if (at == std::string::npos) return 0;
    std::string domain = address.substr(at + 1);
    bool any = false;
    for (const std::string& line : lines) {
        if (line.empty()) continue;
        any = true;
        if (auto slash = line.find('/'); slash != std::string::npos && line.substr(0, slash) == address) {
            note = line.substr(slash + 1);
            return 1;
        }
        if (line[0] == '@' ? line.substr(1) == domain : line == address) return 1;
    }
    // A list with no non-empty lines lets every address pass.
    return any ? 0 : 1;
}

int Mail_Deny_Chk(const std::string& address) {
    if (!Bsmtp().permission) return 0;
    const auto& lines = List(g_ng, Bsmtp().mail_ng);
    auto at = address.find('@');
    if (at == std::string::npos) return 0;
    std::string domain = address.substr(at + 1);
    for (const std::string& line : lines) {
        if (line.empty()) continue;
        // Comparisons are exact, so letters that differ only in case do not match.
        if (line == address) return 1;
        // "@domain" and a bare "domain" block the domain; a listed address
        // blocks that address only, not everyone at its domain.
        if (line[0] == '@' ? line.substr(1) == domain : line.find('@') == std::string::npos && line == domain)
            return 1;
    }
    return 0;
}

} // namespace trv
