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

std::string xdg_dir(const char* env, const std::string& fallback) {
    const char* v = std::getenv(env);
    return Folder_Slash(v && *v ? std::string(v) : fallback);
}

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

} // namespace

int Desktop_Open(const std::string& target) {
    ProcessOptions opt;
    opt.wait = false;
    return Process_Run({"xdg-open", target}, opt).started ? 1 : 0;
}

std::string Desktop_DefaultApp(const std::string& path) {
    std::string mime = read_command({"xdg-mime", "query", "filetype", path});
    if (mime.empty()) return {};
    return read_command({"xdg-mime", "query", "default", mime});
}

std::string Desktop_DefaultExec(const std::string& path) {
    std::string app = Desktop_DefaultApp(path);
    if (app.empty()) return {};
    std::string home_apps = xdg_dir("XDG_DATA_HOME", Home_Dir() + ".local/share") + "applications/";
    for (const std::string& dir : {home_apps, std::string("/usr/local/share/applications/"),
                                   std::string("/usr/share/applications/")}) {
        std::string text;
        if (Path_Read_All(dir + app, text) != 0) continue;
        std::size_t pos = 0;
        while (pos < text.size()) {
            std::size_t end = text.find('\n', pos);
            if (end == std::string::npos) end = text.size();
            std::string line = text.substr(pos, end - pos);
            if (line.rfind("Exec=", 0) == 0) return line.substr(5);
            pos = end + 1;
        }
    }
    return {};
}

int Desktop_Trash(const std::string& path) {
    if (!exists(path)) return 0;
    std::string trash = xdg_dir("XDG_DATA_HOME", Home_Dir() + ".local/share") + "Trash/";
    if (!Folder_Make(trash + "files") || !Folder_Make(trash + "info")) return 0;
    std::string name = last_component(path);
    std::string target = name;
    for (int n = 2; exists(trash + "files/" + target) || exists(trash + "info/" + target + ".trashinfo"); ++n) {
        auto [base, ext] = base_and_ext(name);
        target = base;
        target.append(".").append(std::to_string(n)).append(ext);
    }
    char abs[4096];
    std::string full = ::realpath(path.c_str(), abs) ? std::string(abs) : path;
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    char date[32];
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
    std::string name = base_and_ext(last_component(link_path)).first;
    std::string text = "[Desktop Entry]\nType=Application\nName=" + name + "\n";
    if (!description.empty()) text += "Comment=" + description + "\n";
    text += "Exec=" + quote(target);
    if (!args.empty()) text += " " + args;
    text += "\n";
    if (!workdir.empty()) text += "Path=" + workdir + "\n";
    if (!mime_types.empty()) text += "MimeType=" + mime_types + "\n";
    text += "Terminal=false\n";
    if (std::size_t slash = link_path.rfind('/'); slash != std::string::npos && slash > 0)
        (void)Folder_Make(link_path.substr(0, slash));
    if (File_Replace_Atomic(link_path, text) != 0) return 0;
    ::chmod(link_path.c_str(), 0755);
    return 1;
}

} // namespace trv
