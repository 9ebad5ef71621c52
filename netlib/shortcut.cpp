#include "shortcut.h"

#include "message.h"
#include "shared/platform/fd_io.h"

#include <strings.h>
#include <sys/stat.h>

namespace trv {

namespace {

// Text before the last "/" ("/" for a file in the root); "" when there is none.
std::string folder_of(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return {};
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

bool is_folder(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The entry's Name: the file name without its extension.
std::string entry_name(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    // ".hidden" is a name, not an extension.
    const std::size_t dot = name.rfind('.');
    if (dot != std::string::npos && dot > 0) name.resize(dot);
    return name;
}

// The desktop entry that starts `target` with `args`.
std::string entry_text(const std::string& name, const std::string& target, const std::string& args) {
    // The target is one quoted word of the Exec line, whatever it holds; the
    // arguments follow as the caller wrote them.
    std::string exec = "\"";
    for (char c : target) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') exec += '\\';
        exec += c;
    }
    exec += '"';
    if (!args.empty()) exec += " " + args;
    return "[Desktop Entry]\nType=Application\nName=" + name + "\nExec=" + exec + "\nTerminal=false\n";
}

} // namespace

std::string Shortcut_Path(const std::string& link_path) {
    const std::size_t n = link_path.size();
    if (n > 4 && strcasecmp(link_path.c_str() + n - 4, ".lnk") == 0) return link_path.substr(0, n - 4) + ".desktop";
    return link_path;
}

bool Shortcut_Create(const std::string& link_path, const std::string& target, const std::string& args) {
    const std::string path = Shortcut_Path(link_path);
    const std::string folder = folder_of(path);
    // A shell link is saved into an existing folder only; none is created for it.
    bool ok = !path.empty() && !target.empty() && (folder.empty() || is_folder(folder));
    if (ok) {
        // Launchers honour a desktop entry only when it is executable; the bits
        // are set on the temporary, so the entry never appears without them.
        const std::string text = entry_text(entry_name(path), target, args);
        AtomicFile file;
        ok = file.Open(path, 0755) == 0 && Fd_Write_All(file.fd(), text.data(), text.size()) == 0 &&
             ::fchmod(file.fd(), 0755) == 0 && file.Commit() == 0;
    }
    if (!ok) Message_Show(kShortcutError, "", MessageKind::Plain);
    return ok;
}

} // namespace trv
