/*
 * Looks up one installation setting: a non-empty environment variable TRV_<key> wins; otherwise
 * the settings file is read whole and the first "key=" line gives the value. An unreadable file or
 * no matching line gives the default.
 */
#include "install_setting.h"

#include "shared/platform/fd_io.h"

#include <cstdlib>
#include <pwd.h>
#include <string_view>

namespace trv {

namespace {

std::string with_slash(std::string folder) {
    if (folder.empty() || folder.back() != '/') folder += '/';
    return folder;
}

std::string settings_path() {
    // A non-empty $TRV_ROOT replaces the home-based root, which also drops the "TRV/" level from
    // the path.
    if (const char* r = std::getenv("TRV_ROOT"); r && *r) return with_slash(r) + "MANAGE/TRV_INSTALL.ini";
    std::string home = "/tmp/";
    if (const char* h = std::getenv("HOME"); h && *h) home = with_slash(h);
    else if (passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) home = with_slash(pw->pw_dir);
    return home + "TRV/MANAGE/TRV_INSTALL.ini";
}

} // namespace

std::string Net_Install_Setting(const std::string& key, const std::string& default_value) {
    if (const char* v = std::getenv(("TRV_" + key).c_str()); v && *v) return v;
    std::string text;
    if (Path_Read_All(settings_path(), text) != 0) return default_value;
    std::string_view rest(text);
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        // The match is an exact, case-sensitive prefix up to "=", so key "CA" skips a line
        // "CAFILE=x". The value is the rest of the line, untrimmed.
        if (line.size() > key.size() && line.substr(0, key.size()) == key && line[key.size()] == '=')
            return std::string(line.substr(key.size() + 1));
    }
    return default_value;
}

} // namespace trv
