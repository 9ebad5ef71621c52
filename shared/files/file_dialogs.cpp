/*
 * Wraps the folder browser and the open-file dialog of the UI port. A cancel becomes an empty
 * result, and filter strings are rewritten into label-and-pattern pairs. File_Select writes the
 * chosen folder and name back, so the next call starts where the user left off.
 */
#include "shared/files/file_dialogs.h"

#include "shared/base/text_split.h"
#include "shared/files/fileops.h"
#include "shared/platform/desktop.h"
#include "shared/platform/paths.h"
#include "shared/runtime/ui.h"

#include <algorithm>

namespace trv {

std::string Path_Browse(const std::string& start) {
    std::string chosen;
    std::string from = start.empty() ? Desktop_SpecialFolder(SpecialFolder::Desktop) : start;
    if (!Ui().BrowseFolder("フォルダを選択してください", from, chosen)) return {};
    return chosen;
}

std::string File_Select(const std::string& filter_in, std::string& folder, std::string& name, int& err) {
    err = 0;
    std::string filter = filter_in.empty() ? "*.*|*.*" : filter_in;
    if (filter.find(',') != std::string::npos) {
        std::string rebuilt;
        // Example: "*.txt,*.csv" becomes "*.txt|*.txt|*.csv|*.csv". A filter already containing
        // "|" and no comma is kept as given.
        for (const auto& p : Str_Split2(filter, ",")) rebuilt += (rebuilt.empty() ? "" : "|") + p + "|" + p;
        filter = rebuilt;
    } else if (filter.find('|') == std::string::npos) {
        filter = filter + "|" + filter;
    }
    // An empty folder falls back to the folder part of `name`.
    std::string start = folder.empty() ? Path_Folder(name) : folder;
    std::string chosen;
    if (!Ui().OpenFileName("", Folder_Slash(start) + Path_FileName(name), filter, chosen)) {
        err = kErrCancelSelected;
        return {};
    }
    // Quotes are removed before the path is split. The folder is returned with its trailing slash.
    chosen.erase(std::remove(chosen.begin(), chosen.end(), '"'), chosen.end());
    folder = Folder_Slash(Path_Folder(chosen));
    name = Path_FileName(chosen);
    return chosen;
}

} // namespace trv
