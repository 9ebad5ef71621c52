#include "shortcut.h"

#include "shared/fileops.h"
#include "shared/platform/desktop.h"
#include "host_message.h"

#include <strings.h>

namespace trv {

std::string Shortcut_Path(const std::string& link_path) {
    const std::size_t n = link_path.size();
    if (n > 4 && strcasecmp(link_path.c_str() + n - 4, ".lnk") == 0) return link_path.substr(0, n - 4) + ".desktop";
    return link_path;
}

bool Shortcut_Create(const std::string& link_path, const std::string& target, const std::string& args) {
    const std::string path = Shortcut_Path(link_path);
    const std::string folder = Path_Folder(path);
    // A shell link is saved into an existing folder only; none is created for it.
    const bool ok = !path.empty() && !target.empty() && (folder.empty() || Dir_Exist(folder)) &&
                    Desktop_WriteLink(path, target, args, "", "") == 1;
    if (!ok) Host_Msg_Box(kShortcutError, "", Buttons::Ok, Icon::None);
    return ok;
}

} // namespace trv
