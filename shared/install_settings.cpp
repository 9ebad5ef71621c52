/*
 * Looks up installation settings and rewrites the system copy of them. Install_Setting tries four
 * sources in order and stops at the first hit: the environment variable TRV_<KEY>, the KEY=VALUE
 * file under the root folder, the same file in the system folder, and then the caller's default.
 * Install_Setting_Save_System writes only the system file, so a value set in the environment or in
 * the root file still wins over it. Cipher_Key is one such lookup.
 */
#include "shared/install_settings.h"

#include "shared/fileops.h"
#include "shared/platform/paths.h"

#include "shared/platform/fd_io.h"
#include "shared/platform/files.h"

#include <cerrno>
#include <cstdlib>
#include <vector>

namespace trv {

std::string Install_Settings_Path() { return Root_Dir() + "MANAGE/TRV_INSTALL.ini"; }

std::string Install_Settings_System_Path() {
    // An unset or empty TRV_ETC falls back to /etc/trv.
    const char* etc = std::getenv("TRV_ETC");
    return Folder_Slash(etc && *etc ? etc : "/etc/trv") + "TRV_INSTALL.ini";
}

namespace {

bool is_key_line(const std::string& line, const std::string& key) {
    // The line must be longer than the key and have '=' right after it. For key "A", "A=1" and
    // "A=" match, but "AB=1" and a bare "A" do not.
    return line.size() > key.size() && line.compare(0, key.size(), key) == 0 && line[key.size()] == '=';
}

// The value of `key` in a file of KEY=VALUE lines; false when the file or the key is missing.
bool file_setting(const std::string& path, const std::string& key, std::string& value) {
    std::string text;
    if (!File_Read_Bytes(path, text)) return false;
    for (const std::string& line : Text_Lines(text)) {
        // The first matching line wins; later lines with the same key are never read.
        if (is_key_line(line, key)) {
            value = line.substr(key.size() + 1);
            return true;
        }
    }
    return false;
}

} // namespace

std::string Install_Setting(const std::string& key, const std::string& default_value) {
    // An empty environment variable counts as unset and does not hide the files.
    if (const char* v = std::getenv(("TRV_" + key).c_str()); v && *v) return v;
    std::string value;
    if (file_setting(Install_Settings_Path(), key, value)) return value;
    if (file_setting(Install_Settings_System_Path(), key, value)) return value;
    return default_value;
}

int Install_Setting_Save_System(const std::string& key, const std::string& value) {
    const std::string path = Install_Settings_System_Path();
    std::string text, out;
    (void)File_Read_Bytes(path, text);
    bool done = false;
    for (const std::string& line : Text_Lines(text)) {
        if (!is_key_line(line, key)) {
            out += line + "\n";
        } else if (!done) {
            out += key + "=" + value + "\n";
            done = true;
        }
    }
    if (!done) out += key + "=" + value + "\n";
    std::string folder = path.substr(0, path.rfind('/'));
    // If the folder cannot be made and errno is 0, ENOENT is returned so the caller never sees 0
    // for a failure.
    if (!Dir_Exist(folder) && !Dir_Make(folder)) return errno ? errno : ENOENT;
    // Readable by every user: the programs of each user read it.
    return File_Replace_Atomic(path, out, 0644);
}

std::string Cipher_Key() { return Install_Setting(kSetCipherKey, "velbor8"); }

} // namespace trv
