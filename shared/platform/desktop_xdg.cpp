/*
 * Answers desktop questions on a freedesktop system: the MIME type of a name or file, the default
 * application and its desktop entry, the Exec line turned into an argument list, opening with
 * xdg-open, moving to the user's trash, special folders, and writing launcher entries. Name
 * lookups read the shared-mime-info globs2 files across the XDG data folders. File lookups run
 * xdg-mime through read_command, which catches the command's output in a temporary file.
 * Desktop_DefaultExec chains Desktop_DefaultApp, Desktop_EntryPath and Desktop_EntryValue.
 */
#include "shared/platform/desktop.h"

#include "shared/platform/fd_io.h"
#include "shared/platform/files.h"
#include "shared/platform/paths.h"
#include "shared/platform/process.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace trv {

namespace {

// An unset or empty variable falls back to `fallback`, and either way the result passes through
// Folder_Slash so callers can append names directly.
std::string xdg_dir(const char* env, const std::string& fallback) {
    const char* v = std::getenv(env);
    return Folder_Slash(v && *v ? std::string(v) : fallback);
}

// Uses lstat, so a dangling symbolic link still counts as present; this keeps the trash from
// reusing a name such a link holds.
bool exists(const std::string& path) {
    struct stat st {};
    return !path.empty() && ::lstat(path.c_str(), &st) == 0;
}

// "name.ext" as "name" and ".ext"; a dot file has no extension.
std::pair<std::string, std::string> base_and_ext(const std::string& file_name) {
    std::size_t dot = file_name.rfind('.');
    if (dot == std::string::npos || dot == 0) return {file_name, {}};
    return {file_name.substr(0, dot), file_name.substr(dot)};
}

std::string last_component(const std::string& path) {
    std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The descriptor from mkstemp is only tested and then closed by the temporary Fd; the file stays
// on disk to reserve a unique name for the child's stdout. Process_Run's result is not checked, so
// a failing or timed-out command yields whatever it printed, often nothing. Trailing CR/LF are
// stripped, so "text/plain\n" comes back as "text/plain".
std::string read_command(const std::vector<std::string>& argv) {
    char tmpl[] = "/tmp/trv_cmdXXXXXX";
    if (!Fd(::mkstemp(tmpl))) return {};
    ProcessOptions opt;
    opt.stdout_path = tmpl;
    opt.stderr_path = "/dev/null";
    opt.timeout_ms = 10000;
    Process_Run(argv, opt);
    std::string out;
    (void)Path_Read_All(tmpl, out);
    ::unlink(tmpl);
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    return out;
}

std::string url_escape_path(const std::string& p) {
    static const char* hex = "0123456789ABCDEF";
    std::string o;
    for (unsigned char c : p) {
        // Only letters, digits and / - _ . ~ pass through; every other byte, including each byte
        // of a UTF-8 sequence, becomes %XX. For example, "/a b" becomes "/a%20b".
        if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
            o += static_cast<char>(c);
        } else {
            o += '%';
            o += hex[c >> 4];
            o += hex[c & 15];
        }
    }
    return o;
}

// The user's data folder comes first, then each entry of XDG_DATA_DIRS in order, so user files
// take precedence. Empty entries such as the one in "a::b" are skipped.
std::vector<std::string> data_dirs() {
    std::vector<std::string> dirs{xdg_dir("XDG_DATA_HOME", Home_Dir() + ".local/share")};
    const char* v = std::getenv("XDG_DATA_DIRS");
    std::string list = v && *v ? v : "/usr/local/share:/usr/share";
    std::size_t pos = 0;
    // The `<=` lets the last entry, which has no trailing colon, be read; after it, pos is size +
    // 1 and the loop ends.
    while (pos <= list.size()) {
        std::size_t end = list.find(':', pos);
        if (end == std::string::npos) end = list.size();
        if (end > pos) dirs.push_back(Folder_Slash(list.substr(pos, end - pos)));
        pos = end + 1;
    }
    return dirs;
}

std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

} // namespace

// Each globs2 line is "weight:type:glob[:flags]". Only plain "*.ext" globs with no further
// wildcard are used. The highest weight wins, and equal weights go to the longer suffix, so
// "x.tar.gz" prefers "*.tar.gz" over "*.gz".
std::string Desktop_MimeOfName(const std::string& name) {
    const std::string file = lower(last_component(name));
    std::string best;
    int best_weight = -1;
    std::size_t best_len = 0;
    for (const std::string& dir : data_dirs()) {
        std::string text;
        if (Path_Read_All(dir + "mime/globs2", text) != 0) continue;
        for (const std::string& line : Text_Lines(text)) {
            if (line.empty() || line[0] == '#') continue;
            std::size_t c1 = line.find(':');
            std::size_t c2 = c1 == std::string::npos ? c1 : line.find(':', c1 + 1);
            if (c2 == std::string::npos) continue;
            std::size_t c3 = line.find(':', c2 + 1);
            std::string glob = line.substr(c2 + 1, c3 == std::string::npos ? std::string::npos : c3 - c2 - 1);
            // Skips globs shorter than "*.x", globs not starting with "*.", and globs with another
            // *, ? or [ after the first character.
            if (glob.size() < 3 || glob.compare(0, 2, "*.") != 0 ||
                glob.find_first_of("*?[", 1) != std::string::npos)
                continue;
            // Any "cs" after the third colon marks the glob case-sensitive; it is then compared
            // with the name's own case instead of the lowered copy.
            const bool case_sensitive = c3 != std::string::npos && line.find("cs", c3) != std::string::npos;
            const std::string suffix = glob.substr(1);
            const std::string subject = case_sensitive ? last_component(name) : file;
            const std::string want = case_sensitive ? suffix : lower(suffix);
            // The name must be longer than the suffix, so a file called exactly ".jpg" does not
            // match "*.jpg".
            if (subject.size() <= want.size() || subject.compare(subject.size() - want.size(), want.size(), want) != 0)
                continue;
            int weight = std::atoi(line.substr(0, c1).c_str());
            if (weight > best_weight || (weight == best_weight && want.size() > best_len)) {
                best = line.substr(c1 + 1, c2 - c1 - 1);
                best_weight = weight;
                best_len = want.size();
            }
        }
        if (!best.empty()) break;  // the first folder that knows the name decides
    }
    return best;
}

std::string Desktop_MimeOfFile(const std::string& path) {
    if (!exists(path)) return {};
    return read_command({"xdg-mime", "query", "filetype", path});
}

std::string Desktop_AppForMime(const std::string& mime) {
    if (mime.empty()) return {};
    return read_command({"xdg-mime", "query", "default", mime});
}

// An id containing '/' is refused, so the id cannot reach outside an applications folder. stat
// follows links, so a link to a regular file is accepted.
std::string Desktop_EntryPath(const std::string& id) {
    if (id.empty() || id.find('/') != std::string::npos) return {};
    for (const std::string& dir : data_dirs()) {
        struct stat st {};
        std::string p = dir + "applications/" + id;
        if (::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode)) return p;
    }
    return {};
}

// A line opening with '[' switches the group, and only an exact "[group]" enters it. A key matches
// only as "key=" at the start of the line, so "Name[fr]=" is never taken for "Name". The first
// match is returned unchanged.
std::string Desktop_EntryValue(const std::string& entry_path, const std::string& group, const std::string& key) {
    std::string text;
    if (Path_Read_All(entry_path, text) != 0) return {};
    bool in_group = false;
    for (const std::string& line : Text_Lines(text)) {
        if (!line.empty() && line[0] == '[') {
            in_group = line == "[" + group + "]";
            continue;
        }
        if (in_group && line.rfind(key + "=", 0) == 0) return line.substr(key.size() + 1);
    }
    return {};
}

// The Actions value is a ';'-separated list, for example "Edit;Print;". An action is chosen when
// its id or its Name is "print" in any case, and the Exec of its own "Desktop Action <id>" group
// is returned.
std::string Desktop_PrintExec(const std::string& entry_path) {
    std::string actions = Desktop_EntryValue(entry_path, "Desktop Entry", "Actions");
    std::size_t pos = 0;
    while (pos < actions.size()) {
        std::size_t end = actions.find(';', pos);
        if (end == std::string::npos) end = actions.size();
        std::string id = actions.substr(pos, end - pos);
        pos = end + 1;
        if (id.empty()) continue;
        const std::string group = "Desktop Action " + id;
        if (lower(id) == "print" || lower(Desktop_EntryValue(entry_path, group, "Name")) == "print")
            return Desktop_EntryValue(entry_path, group, "Exec");
    }
    return {};
}

// For example, `app "a b" %f` with file "/t.txt" gives ["app", "a b", "/t.txt"]. A pair of quotes
// with nothing between them still produces an empty argument.
std::vector<std::string> Desktop_ExecArgv(const std::string& exec, const std::string& file) {
    // Words: spaces separate; inside double quotes \" \` \$ \\ stand for themselves.
    std::vector<std::string> words;
    std::string cur;
    bool in_word = false, quoted = false;
    for (std::size_t i = 0; i < exec.size(); ++i) {
        char c = exec[i];
        // A backslash is special only inside quotes; outside them it is kept as an ordinary
        // character.
        if (quoted && c == '\\' && i + 1 < exec.size()) {
            cur += exec[++i];
        } else if (c == '"') {
            quoted = !quoted;
            in_word = true;
        } else if (c == ' ' && !quoted) {
            if (in_word) words.push_back(cur);
            cur.clear();
            in_word = false;
        } else {
            cur += c;
            in_word = true;
        }
    }
    if (in_word) words.push_back(cur);
    std::vector<std::string> argv;
    bool placed = false;
    for (const std::string& w : words) {
        std::string out;
        bool dropped_word = false;
        for (std::size_t i = 0; i < w.size(); ++i) {
            // A '%' at the very end of a word has no code after it, so it is kept literally.
            if (w[i] != '%' || i + 1 == w.size()) {
                out += w[i];
                continue;
            }
            char code = w[++i];
            if (code == '%') {
                out += '%';
            } else if (code == 'f' || code == 'F' || code == 'u' || code == 'U') {
                out += file;
                placed = true;
            } else if (w.size() == 2) {
                dropped_word = true;  // a field code of its own (%i, %c, %k) that has no value here
            }
        }
        if (!dropped_word) argv.push_back(out);
    }
    // When the Exec line has no file code, the file is appended as the last argument.
    if (!placed && !argv.empty()) argv.push_back(file);
    return argv;
}

std::string Desktop_FileUrl(const std::string& path) { return "file://" + url_escape_path(path); }

// Returns 1 once xdg-open has started; the process is reaped rather than waited for, so its exit
// status never reaches the caller.
int Desktop_Open(const std::string& target) {
    ProcessOptions opt;
    opt.wait = false;
    opt.reap = true;
    return Process_Run({"xdg-open", target}, opt).started ? 1 : 0;
}

std::string Desktop_DefaultApp(const std::string& path) {
    std::string mime = read_command({"xdg-mime", "query", "filetype", path});
    if (mime.empty()) return {};
    return read_command({"xdg-mime", "query", "default", mime});
}

std::string Desktop_DefaultExec(const std::string& path) {
    std::string entry = Desktop_EntryPath(Desktop_DefaultApp(path));
    return entry.empty() ? std::string() : Desktop_EntryValue(entry, "Desktop Entry", "Exec");
}

// Uses the files/ and info/ layout of the freedesktop trash. The .trashinfo record is written
// before the move and deleted again if the move fails. Returns 1 on success and 0 otherwise.
int Desktop_Trash(const std::string& path) {
    if (!exists(path)) return 0;
    std::string trash = xdg_dir("XDG_DATA_HOME", Home_Dir() + ".local/share") + "Trash/";
    if (!Folder_Make(trash + "files") || !Folder_Make(trash + "info")) return 0;
    std::string name = last_component(path);
    std::string target = name;
    // A name taken in either folder gets a number before its extension: "a.txt" becomes "a.2.txt",
    // then "a.3.txt". A dot file such as ".rc" becomes ".rc.2".
    for (int n = 2; exists(trash + "files/" + target) || exists(trash + "info/" + target + ".trashinfo"); ++n) {
        auto [base, ext] = base_and_ext(name);
        target = base;
        target.append(".").append(std::to_string(n)).append(ext);
    }
    char abs[4096];
    // The record needs an absolute path. When realpath fails, the path is kept as given.
    std::string full = ::realpath(path.c_str(), abs) ? std::string(abs) : path;
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    char date[32];
    // The deletion date uses local time with no zone suffix, for example "2000-01-31T09:05:00".
    std::strftime(date, sizeof date, "%Y-%m-%dT%H:%M:%S", &tm);
    std::string info = "[Trash Info]\nPath=" + url_escape_path(full) + "\nDeletionDate=" + date + "\n";
    if (File_Replace_Atomic(trash + "info/" + target + ".trashinfo", info) != 0) return 0;
    if (File_Rename_Or_Copy(full, trash + "files/" + target) != 0) {
        ::unlink((trash + "info/" + target + ".trashinfo").c_str());
        return 0;
    }
    return 1;
}

std::string Desktop_SpecialFolder(SpecialFolder which) {
    switch (which) {
    case SpecialFolder::Desktop: {
        std::string d = read_command({"xdg-user-dir", "DESKTOP"});
        // Falls back to the Desktop folder under home when xdg-user-dir prints nothing.
        return Folder_Slash(d.empty() ? Home_Dir() + "Desktop" : d);
    }
    case SpecialFolder::Startup: return xdg_dir("XDG_CONFIG_HOME", Home_Dir() + ".config") + "autostart/";
    case SpecialFolder::SendTo: return xdg_dir("XDG_DATA_HOME", Home_Dir() + ".local/share") + "applications/";
    }
    return Home_Dir();
}

int Desktop_WriteLink(const std::string& link_path, const std::string& target, const std::string& args,
                      const std::string& workdir, const std::string& description, const std::string& mime_types) {
    auto quote = [](const std::string& s) {
        std::string q = "\"";
        for (char c : s) {
            if (c == '"' || c == '`' || c == '$' || c == '\\') q += '\\';
            q += c;
        }
        return q + "\"";
    };
    // The entry's Name is the link's file name without its extension, so "Tool.desktop" gives
    // Name=Tool.
    std::string name = base_and_ext(last_component(link_path)).first;
    std::string text = "[Desktop Entry]\nType=Application\nName=" + name + "\n";
    if (!description.empty()) text += "Comment=" + description + "\n";
    text += "Exec=" + quote(target);
    // `args` is appended unquoted, so its words are split again when the line is read.
    if (!args.empty()) text += " " + args;
    text += "\n";
    if (!workdir.empty()) text += "Path=" + workdir + "\n";
    if (!mime_types.empty()) text += "MimeType=" + mime_types + "\n";
    text += "Terminal=false\n";
    // Creates the parent folder first; a path with no slash, or a slash only at the start, needs
    // none.
    if (std::size_t slash = link_path.rfind('/'); slash != std::string::npos && slash > 0)
        (void)Folder_Make(link_path.substr(0, slash));
    if (File_Replace_Atomic(link_path, text) != 0) return 0;
    ::chmod(link_path.c_str(), 0755);
    return 1;
}

} // namespace trv
