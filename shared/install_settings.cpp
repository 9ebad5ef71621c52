#include "shared/install_settings.h"

#include "shared/fileops.h"
#include "shared/platform/paths.h"

#include <cstdlib>

namespace trv {

std::string Install_Settings_Path() { return Root_Dir() + "MANAGE/TRV_INSTALL.ini"; }

std::string Install_Setting(const std::string& key, const std::string& default_value) {
    if (const char* v = std::getenv(("TRV_" + key).c_str()); v && *v) return v;
    std::string text;
    if (File_Read_Bytes(Install_Settings_Path(), text)) {
        std::size_t pos = 0;
        while (pos < text.size()) {
            std::size_t end = text.find('\n', pos);
            if (end == std::string::npos) end = text.size();
            std::string line = text.substr(pos, end - pos);
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (line.size() > key.size() && line.compare(0, key.size(), key) == 0 && line[key.size()] == '=')
                return line.substr(key.size() + 1);
            pos = end + 1;
        }
    }
    return default_value;
}

std::string Cipher_Key() { return Install_Setting(kSetCipherKey, "velbor8"); }

} // namespace trv
