/*
 * Reads installation settings through install_file and writes one key into the machine's file. The
 * writer rebuilds the file line by line with the key set exactly once, makes the folder, and
 * replaces the file atomically.
 */
#include "shared/base/install_settings.h"

#include "shared/platform/fd_io.h"
#include "shared/platform/files.h"
#include "shared/platform/install_file.h"

#include <cerrno>

namespace trv {

std::string Install_Settings_Path() { return install_file::User_Path(); }

std::string Install_Settings_System_Path() { return install_file::Machine_Path(); }

std::string Install_Setting(const std::string& key, const std::string& default_value) {
    return install_file::Lookup(key, default_value);
}

std::string Install_Setting_Machine(const std::string& key, const std::string& default_value) {
    return install_file::Lookup_Machine(key, default_value);
}

int Install_Setting_Save_System(const std::string& key, const std::string& value) {
    const std::string path = Install_Settings_System_Path();
    std::string text, out;
    (void)Path_Read_All(path, text);
    bool done = false;
    for (const std::string& line : Text_Lines(text)) {
        // Every later line with the same key is dropped, so duplicates collapse into one entry at
        // the first one's place.
        if (!install_file::Is_Key_Line(line, key)) {
            out += line + "\n";
        } else if (!done) {
            out += key + "=" + value + "\n";
            done = true;
        }
    }
    if (!done) out += key + "=" + value + "\n";
    // If the folder cannot be made and errno is 0, ENOENT is reported so that the result is still
    // nonzero.
    if (!Folder_Make(path.substr(0, path.rfind('/')))) return errno ? errno : ENOENT;
    // Readable by every user: the programs of each user read it.
    return File_Replace_Atomic(path, out, 0644);
}

std::string Cipher_Key() { return Install_Setting(kSetCipherKey, "velbor8"); }

} // namespace trv
