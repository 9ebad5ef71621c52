#include "shared/web/sites.h"

#include "shared/base/install_settings.h"
#include "shared/base/text_split.h"

#include <strings.h>

namespace trv {

namespace {

struct WebState {
    std::string download_server;
    std::string banner;
    std::string groups;
};

WebState& state() {
    static WebState s;
    return s;
}

std::string host_address(const char* key, const char* path) {
    const std::string host = Install_Setting(key, "");
    return host.empty() ? std::string() : "http://" + host + "/" + path;
}

} // namespace

void Download_Server_Set(const std::string& base) { state().download_server = base; }
void Title_Set(const std::string& banner) { state().banner = banner; }
void Group_List_Set(const std::string& groups) { state().groups = groups; }

std::string Download_Base() {
    if (!state().download_server.empty()) return state().download_server;
    std::string first = host_address(kSetDownloadHost1, "exe/");
    return first.empty() ? host_address(kSetDownloadHost2, "exe/") : first;
}

std::string Support_Base(int mode) {
    const std::string a = host_address(kSetSupportHost1, ""), b = host_address(kSetSupportHost2, "");
    const std::string& preferred = mode == 1 ? b : a;
    const std::string& other = mode == 1 ? a : b;
    if (!preferred.empty()) return preferred;
    if (!other.empty()) return other;
    return host_address(kSetSupportHost3, "");
}

std::string Title_Get() {
    return state().banner.empty() ? std::string("統合ＯＡ-TORVAN -- 春夏秋冬/交通安全・・・") : state().banner;
}

bool Q_InGroup(const std::string& names) {
    // Names match only at equal length under a case-blind compare, so "Admin" matches "ADMIN";
    // empty entries in either list never match.
    const auto mine = Str_Split2(state().groups, ",");
    for (const auto& n : Str_Split2(names, ",")) {
        if (n.empty()) continue; // an empty name is nobody's group
        for (const auto& g : mine)
            if (!g.empty() && n.size() == g.size() && strcasecmp(n.c_str(), g.c_str()) == 0) return true;
    }
    return false;
}

} // namespace trv
