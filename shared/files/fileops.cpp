/*
 * Provides the suite's fuller file operations: quote-tolerant existence and size tests, wildcard
 * listing and deletion, copying with update modes and error dialogs, moves, time stamps read and
 * set through a loaded utility library, path splitting and program search. A pattern is split into
 * a folder part and a name part, and only the name part may hold "*" or "?". list_matching turns a
 * pattern into a sorted list of regular files or of folders. Every copy ends in File_cpy2, which
 * calls the atomic File_Copy_Replace through copy_raw and turns errors into notices, retries or
 * VB_Err questions. Errors travel as numbers from Err_FromErrno, and Guarded runs the steps whose
 * failures may ask the user how to go on.
 */
#include "shared/files/fileops.h"

#include "shared/base/clock_format.h"
#include "shared/base/errmap.h"
#include "shared/base/file_names.h"
#include "shared/base/text_search.h"
#include "shared/base/text_split.h"
#include "shared/base/variant.h"
#include "shared/platform/desktop.h"
#include "shared/platform/files.h"
#include "shared/platform/paths.h"
#include "shared/platform/process.h"
#include "shared/runtime/error_report.h"
#include "shared/runtime/libload.h"
#include "shared/runtime/ui.h"
#include "shared/runtime/wait.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

namespace trv {

namespace {


std::string no_quotes(std::string s) {
    // Every quote is removed, not only the outer pair.
    s.erase(std::remove(s.begin(), s.end(), '"'), s.end());
    return s;
}

bool exists_any(const std::string& path) {
    struct stat st {};
    // lstat does not follow links, so a dangling symbolic link still counts as existing.
    return !path.empty() && ::lstat(path.c_str(), &st) == 0;
}

bool has_wildcard(const std::string& name) { return name.find_first_of("*?") != std::string::npos; }

// Matches a "*"/"?" pattern. "*.*" matches every name, names without a dot
// too, because settings and callers use it to mean "all files". Letters match
// in their case, as Linux names do; dot files are included.
bool name_matches(const std::string& pattern, const char* name) {
    std::string p = pattern == "*.*" ? "*" : pattern;
    // With flags 0, "*" also matches a leading dot, so "*.log" includes ".x.log".
    return ::fnmatch(p.c_str(), name, 0) == 0;
}

// Entries of `folder` whose names match `pattern`, sorted; `dirs` picks folders or files.
std::vector<std::string> list_matching(const std::string& folder, const std::string& pattern, bool dirs) {
    std::vector<std::string> out;
    std::string dir = folder.empty() ? "." : folder;
    DIR* d = ::opendir(dir.c_str());
    if (!d) return out;
    while (dirent* e = ::readdir(d)) {
        std::string n = e->d_name;
        if (n == "." || n == "..") continue;
        if (!name_matches(pattern, e->d_name)) continue;
        struct stat st {};
        // stat follows links, so a link to a file is listed as a file. An entry that vanishes
        // between readdir and stat is skipped.
        if (::stat((Folder_Slash(dir) + n).c_str(), &st) != 0) continue;
        if (dirs ? S_ISDIR(st.st_mode) : S_ISREG(st.st_mode)) out.push_back(n);
    }
    ::closedir(d);
    // Sorting gives a fixed order, because readdir returns entries in no set order.
    std::sort(out.begin(), out.end());
    return out;
}

// Folder part (with "/") and name part of a pattern.
std::pair<std::string, std::string> split_pattern(const std::string& pattern) {
    std::size_t slash = pattern.rfind('/');
    if (slash == std::string::npos) return {std::string(), pattern};
    // Examples: "/tmp/a*.txt" gives {"/tmp/", "a*.txt"}, "a.txt" gives {"", "a.txt"}, and "dir/"
    // gives an empty name part.
    return {pattern.substr(0, slash + 1), pattern.substr(slash + 1)};
}

std::time_t mtime_of(const std::string& path) {
    struct stat st {};
    // A missing file reads as time 0, so in the update modes any existing file looks newer.
    return ::stat(path.c_str(), &st) == 0 ? st.st_mtim.tv_sec : 0;
}

// The atomic copy with its failure as an error number of the path it belongs to.
int copy_raw(const std::string& from, const std::string& to) {
    std::string failed;
    int e = File_Copy_Replace(from, to, &failed);
    // `failed` names the path that the failing step touched, so the error number points at the
    // source or the target as appropriate.
    return e ? Err_FromErrno(e, failed) : 0;
}

std::string program_and_title() { return Program_Name() + " /" + App_Title() + " /"; }

} // namespace

int File_Exist(const std::string& path_in) {
    std::string path = no_quotes(path_in);
    // A trailing slash or an embedded NUL is refused at once. With a NUL, c_str would hand stat a
    // shorter path.
    if (path.empty() || path.back() == '/' || path.find('\0') != std::string::npos) return 0;
    struct stat st {};
    return (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) ? 1 : 0;
}

bool Dir_Exist(const std::string& path) {
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

long long File_Size(const std::string& path) {
    if (!File_Exist(path)) return 0;
    struct stat st {};
    // The second stat repeats the first; a file removed in between gives 0.
    return ::stat(no_quotes(path).c_str(), &st) == 0 ? static_cast<long long>(st.st_size) : 0;
}

int Existdir(std::string& folder) {
    // The trimmed text is written back into the caller's string.
    folder = Str_Trim(folder);
    return Dir_Exist(folder) ? 1 : 0;
}

int Existdrv(const std::string& drive) {
    if (drive.empty()) return 0;
    // A drive letter such as "C" or "C:" always counts as present. Any other text must name an
    // existing folder.
    if (drive.size() <= 2 && std::isalpha(static_cast<unsigned char>(drive[0])) &&
        (drive.size() == 1 || drive[1] == ':'))
        return 1;
    return Dir_Exist(drive) ? 1 : 0;
}

std::string Drive_Type(const std::string& drive) {
    // A short relative text, such as a drive letter, is checked as the root file system.
    std::string path = (drive.size() <= 2 && !drive.empty() && drive[0] != '/') ? "/" : drive;
    struct statfs fs {};
    if (path.empty()) return "has not been recognized";
    if (::statfs(path.c_str(), &fs) != 0) return "specified doesn't exist";
    // The answer comes from the file-system type that statfs reports. Every type not listed gets
    // the hard-disk text.
    switch (static_cast<unsigned long>(fs.f_type)) {
    case NFS_SUPER_MAGIC:
    case SMB_SUPER_MAGIC:
    case 0xFF534D42UL: // CIFS
    case 0xFE534D42UL: // SMB2
    case 0x65735546UL: // FUSE (sshfs and the like)
        return "is a remote I.E Network drive.";
    case ISOFS_SUPER_MAGIC:
    case 0x15013346UL: // UDF
        return "is a CD-ROM drive.";
    case TMPFS_MAGIC:
    case RAMFS_MAGIC:
        return "is a RAM disk.";
    case MSDOS_SUPER_MAGIC:
        return "can be removed I.E. Floppy Disk.";
    default:
        return "cannot be removed I.E. Hard Disk";
    }
}

int Dir_Make(const std::string& folder) { return Folder_Make(folder) ? 1 : 0; }

void Path_Split(const std::string& path, std::string& drive, std::string& folder, std::string& name,
                std::string& ext, int case_mode) {
    drive.clear();
    std::size_t slash = path.rfind('/');
    // The folder has no trailing slash except for the root: "/a.txt" gives "/", "x/y/a.txt" gives
    // "x/y", and "a.txt" gives "".
    folder = slash == std::string::npos ? std::string() : slash == 0 ? std::string("/") : path.substr(0, slash);
    std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
    std::size_t dot = file.rfind('.');
    if (dot == std::string::npos) {
        name = file;
        ext.clear();
    } else {
        name = file.substr(0, dot);
        // The extension excludes its dot and loses trailing spaces before Path_Ext applies
        // case_mode.
        ext = file.substr(dot + 1);
        std::size_t e = ext.find_last_not_of(' ');
        ext = e == std::string::npos ? std::string() : ext.substr(0, e + 1);
    }
    ext = Path_Ext("." + ext, case_mode);
}

PathParts Path_Split(const std::string& path) {
    PathParts p;
    std::string folder, ext;
    Path_Split(path, p.drive, folder, p.base, ext, 2);
    if (!folder.empty()) p.folder = Folder_Slash(folder);
    std::string file = Path_FileName(path);
    // An empty base means the name's only dot comes first: ".profile" gives base ".profile" and no
    // ext. "a.b" gives base "a" and ext ".b".
    if (p.base.empty() && !file.empty()) {
        p.base = file; // ".profile" is a name, not an extension
    } else if (file.find('.') != std::string::npos) {
        p.ext = "." + ext;
    }
    return p;
}

std::string Path_Folder(const std::string& path) {
    // A dotless path that is itself an existing folder is returned whole. A path containing a dot
    // is always split at its last slash.
    if (path.find('.') == std::string::npos && Dir_Exist(path)) return path;
    std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return {};
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

std::string Path_FileName(const std::string& path) {
    std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string Path_BaseName(const std::string& path) {
    std::string n = Path_FileName(path);
    std::size_t dot = n.rfind('.');
    return dot == std::string::npos ? n : n.substr(0, dot);
}

void File_del(const std::string& pattern_in) {
    std::string pattern = no_quotes(pattern_in);
    if (pattern.empty() || pattern.back() == '/') return;
    // Only the Mailer variant reports failures through Guarded. Other variants delete without
    // reporting and never stop.
    const bool report = Lib_Variant() == LibVariant::Mailer;
    auto del_one = [&](const std::string& path) -> bool {
        if (!report) {
            if (File_Exist(path)) ::unlink(path.c_str());
            return true;
        }
        int err = 0;
        StepEnd end = Guarded("File_del : " + path, err, [&] {
            if (!File_Exist(path)) return 0;
            return ::unlink(path.c_str()) == 0 ? 0 : Err_FromErrno(errno, path);
        });
        // If the user aborts one deletion, a wildcard deletion stops at that file and the
        // remaining matches stay.
        return end != StepEnd::Abort;
    };
    auto [folder, name] = split_pattern(pattern);
    if (!has_wildcard(name)) {
        (void)del_one(pattern);
        return;
    }
    for (const auto& n : list_matching(folder, name, false))
        if (!del_one(folder + n)) return;
}

void File_del_Zero(const std::string& pattern) {
    auto [folder, name] = split_pattern(no_quotes(pattern));
    std::vector<std::string> files;
    if (has_wildcard(name)) files = list_matching(folder, name, false);
    else if (File_Exist(folder + name)) files.push_back(name);
    for (const auto& n : files) {
        std::string path = folder + n;
        ::chmod(path.c_str(), 0644);
        if (File_Zero(path) != 0) continue;
        int err = 0;
        (void)Guarded("File_del : " + path, err,
                      [&] { return ::unlink(path.c_str()) == 0 ? 0 : Err_FromErrno(errno, path); });
    }
}

void File_Kill(const std::string& path) {
    if (File_Exist(path)) ::unlink(no_quotes(path).c_str());
}

int File_Trash(const std::string& path) {
    if (!File_Exist(path)) return 0;
    return Desktop_Trash(no_quotes(path));
}

int File_MoveCopy(const std::string& from, const std::string& to) {
    // The copy is tried up to six times, with one-second waits between tries, so at most five
    // seconds of waiting. The source is removed only when the target exists afterwards.
    for (int attempt = 0; attempt < 6; ++attempt) {
        (void)File_cpy(from, to, "");
        if (File_Exist(to)) {
            File_Kill(from);
            return 1;
        }
        if (attempt < 5) Wait_Sec(1);
    }
    return 0;
}

int File_Zero(const std::string& path) {
    if (!File_Exist(path)) return kErrFileNotFound;
    ::chmod(path.c_str(), 0644);
    long long n = File_Size(path);
    int err = 0;
    StepEnd end = Guarded("File_Zero : " + path, err, [&] {
        // In place: the point is to overwrite the old blocks, not to replace the file.
        Fd fd = Fd_Open(path.c_str(), O_WRONLY);
        if (!fd) return Err_FromErrno(errno, path);
        static const char zeros[65536] = {};
        for (long long left = n; left > 0;) {
            // Each write is at most 65,536 bytes, so a 150,000-byte file takes chunks of 65,536,
            // 65,536 and 18,928.
            std::size_t chunk = static_cast<std::size_t>(std::min<long long>(left, sizeof zeros));
            if (int e = Fd_Write_All(fd.get(), zeros, chunk)) return Err_FromErrno(e, path);
            left -= static_cast<long long>(chunk);
        }
        // EINVAL from fsync means the file system does not sync that file, so it is not treated as
        // a failure.
        if (::fsync(fd.get()) != 0 && errno != EINVAL) return Err_FromErrno(errno, path);
        if (int e = fd.close()) return Err_FromErrno(e, path);
        return 0;
    });
    // Any outcome other than Done, ignored or aborted, returns the recorded error number.
    return end == StepEnd::Done ? 0 : err;
}

int File_max(const std::string& pattern) {
    auto [folder, name] = split_pattern(no_quotes(pattern));
    if (name.empty()) return 0;
    // Without a wildcard the count is 1 or 0, taken from File_Exist.
    if (!has_wildcard(name)) return File_Exist(folder + name);
    return static_cast<int>(list_matching(folder, name, false).size());
}

int File_List(std::vector<std::string>& names, const std::string& pattern_in) {
    std::string pattern = pattern_in;
    // NULs are dropped before the quotes, so a padded pattern still matches.
    pattern.erase(std::remove(pattern.begin(), pattern.end(), '\0'), pattern.end());
    pattern = no_quotes(pattern);
    names.clear();
    auto [folder, name] = split_pattern(pattern);
    if (name.empty()) return 0;
    if (!has_wildcard(name)) {
        // Only the name part is stored, the same as in the wildcard case.
        if (File_Exist(pattern)) names.push_back(name);
    } else {
        names = list_matching(folder, name, false);
    }
    return static_cast<int>(names.size());
}

int Dir_max(const std::string& folder_pattern) {
    std::vector<std::string> names;
    return Dir_list(names, folder_pattern);
}

int Dir_list(std::vector<std::string>& names, const std::string& folder_pattern) {
    auto [folder, name] = split_pattern(no_quotes(folder_pattern));
    if (folder.empty() && Dir_Exist(name)) {
        folder = Folder_Slash(name);
        name.clear();
    }
    names = list_matching(folder, name.empty() ? "*" : name, true);
    return static_cast<int>(names.size());
}

int File_cpy(const std::string& from, const std::string& to, const std::string& mode_in, std::string* box) {
    std::vector<std::string> found;
    if (File_List(found, from) == 0) return 0;
    std::string mode = mode_in;
    // The mode is upper-cased, so "d" and "D" act alike. An empty mode always copies.
    for (char& c : mode) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));

    std::string sd, sfolder, sname, sext, td, tfolder, tname, text;
    Path_Split(no_quotes(from), sd, sfolder, sname, sext, 2);
    Path_Split(no_quotes(to), td, tfolder, tname, text, 2);
    // A target ending in "/" keeps each found file's own name and extension.
    if (!to.empty() && to.back() == '/') { // a folder: keep the found names
        tfolder = to.substr(0, to.size() - 1);
        tname.clear();
        text.clear();
    }
    const std::size_t sstar = sname.find('*'), tstar = tname.find('*');
    // Prefix mapping needs a "*" after at least one character in both names. Example: from "log*"
    // to "old*", "log12.txt" is copied as "old12.txt".
    const bool prefix_map = sstar != std::string::npos && sstar > 0 && tstar != std::string::npos && tstar > 0;
    const std::string& src_folder = sfolder;

    int result = 0;
    for (const auto& f : found) {
        std::string fname, fext, dummy1, dummy2;
        Path_Split(f, dummy1, dummy2, fname, fext, 2);
        // A dotless found name is used whole as the base.
        if (f.find('.') == std::string::npos) fname = f;
        std::string name;
        if (prefix_map && fname.compare(0, sstar, sname, 0, sstar) == 0)
            name = tname.substr(0, tstar) + fname.substr(sstar);
        else
            name = (!tname.empty() && tname != "*") ? tname : fname;
        // The target's extension replaces the found one unless it is empty or "*".
        std::string ext = (!text.empty() && text != "*") ? text : fext;
        std::string src = (src_folder.empty() ? std::string() : Folder_Slash(src_folder)) + f;
        std::string dst = (tfolder.empty() ? std::string() : Folder_Slash(tfolder)) + name +
                          (ext.empty() ? std::string() : "." + ext);

        // Lets the window system run between files during a long wildcard copy.
        Ui().ProcessEvents();
        // A target that does not exist yet is always copied; the mode decides only for existing
        // targets.
        if (!File_Exist(dst) || mode.empty()) {
            int e = File_cpy2(src, dst, box);
            if (e) result = e;
            continue;
        }
        const std::time_t ts = mtime_of(src), tt = mtime_of(dst);
        const long long ss = File_Size(src), tsz = File_Size(dst);
        std::string copy_from, copy_to;
        // D copies when the source is newer. E copies when the time or the size differs. N copies
        // only onto an empty target. U works in both directions: it asks before copying the target
        // back onto the source, and when the times match but the sizes differ it asks to copy the
        // bigger file over the smaller.
        if (mode == "D") {
            if (ts > tt) copy_from = src, copy_to = dst;
        } else if (mode == "E") {
            if (ts != tt || ss != tsz) copy_from = src, copy_to = dst;
        } else if (mode == "N") {
            if (tsz == 0) copy_from = src, copy_to = dst;
        } else if (mode == "U") {
            if (ts > tt) {
                copy_from = src, copy_to = dst;
            } else if (tt > ts) {
                if (Msg_Box("ｺﾋﾟｰ先:" + dst + " をｺﾋﾟｰ元:" + src + " へ ｺﾋﾟｰ します", Buttons::YesNo,
                            "[逆更新]の確認", Icon::Question) == static_cast<int>(Answer::Yes))
                    copy_from = dst, copy_to = src;
            } else if (ss != tsz) {
                const bool src_big = ss > tsz;
                const std::string& big = src_big ? src : dst;
                const std::string& small = src_big ? dst : src;
                if (Msg_Box("ファイルサイズが違います｡大きいファイルに更新します\r\n" + big + "-" +
                                std::to_string(src_big ? ss : tsz) + " を " + small + " へ ｺﾋﾟｰ します",
                            Buttons::YesNo, "[注意更新]の確認", Icon::Question) == static_cast<int>(Answer::Yes))
                    copy_from = big, copy_to = small;
            }
        } else {
            Msg_Box("コピーのモードがおかしいです : " + mode_in);
            // An unknown mode stops at the first existing target, after the files before it were
            // already copied.
            return kErrProcCall;
        }
        if (!copy_from.empty()) {
            int e = File_cpy2(copy_from, copy_to, box);
            if (e) result = e;
        }
    }
    // result keeps the last non-zero error. A later success does not clear an earlier error.
    return result;
}

int File_cpy(const std::string& from, const std::string& to) {
    // The target folder is created only when the source exists, so a missing source leaves no
    // empty folder behind.
    if (std::string folder = Path_Folder(no_quotes(to)); !folder.empty() && File_Exist(from)) Dir_Make(folder);
    // Returns 1 only when the copy reported no error and the target exists afterwards.
    return (File_cpy2(from, to) == 0 && File_Exist(to)) ? 1 : 0;
}

int File_cpy2(const std::string& from, const std::string& to, std::string* box) {
    auto notice = [&](int n, const std::string& what) {
        Ui().Notice("Err_no:" + std::to_string(n) + what + "\r\n" + program_and_title() + "File_cpy2\r\n" + to, "確認",
                    5);
    };
    auto record = [&](int n) { Last_Error_Set({n, Err_Description(n), "File_cpy2"}); };
    for (int pass = 0;; ++pass) {
        int e = 0;
        StepEnd end = StepEnd::Done;
        if (File_Exist(from)) {
            // The copy replaces the target in one step, so no delete comes first:
            // a failed copy leaves the old target as it was.
            for (;;) {
                e = copy_raw(no_quotes(from), no_quotes(to));
                // These errors leave the loop at once and are handled by the switch below. Every
                // other error goes to VB_Err.
                if (e == 0 || e == kErrDiskFull || e == kErrPermission || e == kErrPathAccess ||
                    e == kErrPathNotFound || e == kErrObject)
                    break;
                record(e);
                int a = VB_Err(e, Err_Description(e), "File_cpy2 : " + from + " -> " + to);
                // An answer of 4 from VB_Err repeats the copy and 5 marks the error ignored. Any
                // other answer aborts.
                if (a == 4) continue;
                end = a == 5 ? StepEnd::Ignored : StepEnd::Abort;
                break;
            }
        }
        if (e == 0 || end == StepEnd::Ignored) {
            if (box) *box += from + " ---> " + to + "\r\n";
            // An ignored error is still returned to the caller, and the copy is still listed in
            // the box.
            return end == StepEnd::Ignored ? e : 0;
        }
        if (end == StepEnd::Abort) return e;
        record(e);
        switch (e) {
        case kErrDiskFull: notice(e, "ディスクの空きがありません"); return e;
        case kErrPermission:
            notice(e, "[ファイルがロック／書込禁止]");
            // A permission error is retried once as a whole new pass. The second time it is
            // returned.
            if (pass == 0) continue; // the whole copy once more
            return e;
        // kErrObject counts as success, with no notice and no line added to the box.
        case kErrObject: return 0;
        default: notice(e, " " + Err_Description(e)); return e;
        }
    }
}

int File_Copy_Atomic(const std::string& from, const std::string& to) { return copy_raw(from, to); }

int File_Move(const std::string& from_in, const std::string& to_in) {
    std::string from = no_quotes(from_in), to = no_quotes(to_in);
    struct stat a {}, b {};
    // The same path text, or the same file under another name (same device and inode), gives -1
    // and touches nothing.
    if (from == to) return -1;
    // lstat lets a symbolic link be moved itself, even a dangling one.
    if (::lstat(from.c_str(), &a) != 0) return 0;
    if (::stat(to.c_str(), &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino) return -1;
    if (File_Rename_Or_Copy(from, to) != 0) return 0;
    // exists_any uses lstat, so a moved link counts even if it points nowhere.
    return exists_any(to) ? 1 : 0;
}

int File_Time_Get(const std::string& path, std::string& date, std::string& time) {
    using Fn = int(const char*, char*, char*);
    // The time functions come from a loaded library. When the library or the symbol is missing,
    // get and set both return 1.
    Fn* fn = Lib_Func<Fn>(kLibUtil, "strGetFileTime");
    if (!fn) return 1;
    // The library writes into 32-byte buffers, and each text is taken up to its first NUL.
    char d[32] = {}, t[32] = {};
    int r = fn(path.c_str(), d, t);
    if (r != 0) return r;
    date = d;
    time = t;
    return 0;
}

int File_Time_Set(const std::string& path, const std::string& date, const std::string& time) {
    using Fn = int(const char*, const char*, const char*);
    Fn* fn = Lib_Func<Fn>(kLibUtil, "strSetFileTime");
    return fn ? fn(path.c_str(), date.c_str(), time.c_str()) : 1;
}

int File_Time_Copy(const std::string& from, const std::string& to) {
    std::string sd, st, td, tt;
    if (File_Time_Get(from, sd, st) != 0) return 1;
    // -1 means the times already match, so nothing is written.
    if (File_Time_Get(to, td, tt) == 0 && sd == td && st == tt) return -1;
    return File_Time_Set(to, sd, st) == 0 ? 0 : 1;
}

int File_Date_Shift(const std::string& path, int days) {
    std::string d, t;
    if (File_Time_Get(path, d, t) != 0) return -1;
    std::vector<std::string> ymd = Str_Split2(d, "/");
    if (ymd.size() < 3) return -1;
    std::tm tm{};
    tm.tm_year = std::atoi(ymd[0].c_str()) - 1900;
    tm.tm_mon = std::atoi(ymd[1].c_str()) - 1;
    // The stored date is split on "/" as year, month and day. mktime normalises an out-of-range
    // day, so 2024/01/30 plus 5 gives 2024/02/04, and a negative count steps back across months.
    tm.tm_mday = std::atoi(ymd[2].c_str()) + days;
    tm.tm_hour = 12; // away from daylight-saving edges
    tm.tm_isdst = -1;
    if (std::mktime(&tm) == static_cast<std::time_t>(-1)) return -1;
    // The time of day is kept; only the date changes.
    return File_Time_Set(path, Time_Format(tm, "YYYY/MM/DD"), t) == 0 ? 0 : -1;
}

std::string Search_path(const std::string& name_in) {
    const std::string name = Str_Trim(name_in);
    if (name.empty()) return {};
    // Absolute paths and names containing ":" are returned unchanged, without checking that they
    // exist.
    if (name.find(':') != std::string::npos || name[0] == '/') return name;
    // Any file of that name counts, executable or not: the caller may want a
    // program's data file or a script it runs through an interpreter.
    char cwd_buf[4096];
    const std::string cwd = ::getcwd(cwd_buf, sizeof cwd_buf) ? Folder_Slash(cwd_buf) : std::string();
    // The search order is: the current folder, the program's folder, a folder under Root_Dir named
    // after the base name, Root_Dir's BIN, then the folders from Path_Folders.
    std::vector<std::string> folders{cwd, Exe_Folder(), Root_Dir() + Path_BaseName(name) + "/", Root_Dir() + "BIN/"};
    for (const auto& f : Path_Folders())
        if (f != "./") folders.push_back(f);
    return Program_Search(Program_Names(name), folders, false);
}

std::string Special_Folder(int which) {
    // Only 0, 7 and 9 map to folders; every other number gives "".
    switch (which) {
    case 0: return Desktop_SpecialFolder(SpecialFolder::Desktop);
    case 7: return Desktop_SpecialFolder(SpecialFolder::Startup);
    case 9: return Desktop_SpecialFolder(SpecialFolder::SendTo);
    default: return {};
    }
}

bool File_Read_Bytes(const std::string& path, std::string& bytes) { return Path_Read_All(path, bytes) == 0; }

int File_Write_All(const std::string& path, const std::string& bytes) {
    // A non-zero result from File_Write_Private becomes an Err_FromErrno number for the path.
    if (int e = File_Write_Private(path, bytes)) return Err_FromErrno(e, path);
    return 0;
}

} // namespace trv
