/*
 * Works out the suite's folder layout and the user's identity, and reads and writes trv_uid.dat in
 * the user's folder. Root_Init fills the folder set that Uid_Path reads, and Uid_Path runs it on
 * first use. Trv_uid_get and Uid_Init fill the process-wide identity, while Uid_Load_ini and
 * Uid_Save_Ini serve a form's own Identity. Saving first makes the user folder private through
 * Dir_Make_Private, then writes CRLF-ended lines in the order the readers expect.
 */
#include "shared/session/identity.h"

#include "shared/base/cipher.h"
#include "shared/base/codepage.h"
#include "shared/base/errmap.h"
#include "shared/base/install_settings.h"
#include "shared/base/text_search.h"
#include "shared/base/text_split.h"
#include "shared/files/fileops.h"
#include "shared/files/record_files.h"
#include "shared/platform/fd_io.h"
#include "shared/platform/paths.h"
#include "shared/platform/sysinfo.h"
#include "shared/runtime/error_report.h"
#include "shared/runtime/log.h"
#include "shared/runtime/ui.h"
#include "shared/session/secret_store.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace trv {

namespace {

// An empty root means Root_Init has not run yet; Uid_Path and Uid_Save_Ini test exactly that.
TrvFolders g_folders;
Identity g_identity;
// This is the form Trv_uid_get shows when the ID is missing; when it is null, only the one-time
// log note remains.
UidForm g_form = nullptr;

std::string line_at(const std::vector<std::string>& lines, std::size_t i) {
    // Missing lines read as empty, so a short or absent file yields empty fields.
    return i < lines.size() ? lines[i] : std::string();
}

// The first seven lines of trv_uid.dat, common to the start-up read and the
// form; returns all lines for the form's further fields.
std::vector<std::string> read_uid_head(const std::string& path, Identity& who) {
    std::vector<std::string> lines;
    int count = 0;
    (void)FileLoad_Line(lines, path, count);
    who.full_name = line_at(lines, 0);
    who.login = line_at(lines, 1);
    // The ID keeps at most three characters, matching the cut in Uid_Save_Ini.
    who.id = U8_Left(line_at(lines, 2), 3);
    who.phone = line_at(lines, 3);
    who.fax = line_at(lines, 4);
    who.mail = line_at(lines, 5);
    who.shared_root = line_at(lines, 6);
    return lines;
}

// The PATH entry ending in "TRV/BIN" (trailing "/" allowed), "" when none.
std::string trv_bin_entry() {
    const char* p = std::getenv("PATH");
    if (!p) return {};
    for (std::string e : Str_Split2(std::string(p), ":")) {
        while (e.size() > 1 && e.back() == '/') e.pop_back();
        std::string u = Str_UCase(e);
        // The match ignores case, but the entry is returned as written, e.g. "/opt/Trv/Bin".
        if (u.size() >= 8 && u.compare(u.size() - 8, 8, "/TRV/BIN") == 0) return e;
    }
    return {};
}

} // namespace

void Root_Init() {
    TrvFolders f;
    f.root = Root_Dir();
    f.users = f.root + "USERS/";
    std::string login = Get_UserName();
    // An empty login still yields a user folder, named ZZZ.
    f.user = f.users + (login.empty() ? std::string("ZZZ") : login) + "/";
    f.share = f.root + "SHARE/";
    f.manage = f.root + "MANAGE/";
    f.mail = f.root + "MAIL/";
    f.fax = f.root + "FAX/";
    f.mail000 = f.mail + "000/";
    g_folders = f;
}

const TrvFolders& Trv_Folders() { return g_folders; }
Identity& Trv_Identity() { return g_identity; }
void Uid_Form_Set(UidForm form) { g_form = form; }

std::string Uid_Path() {
    if (g_folders.root.empty()) Root_Init();
    return g_folders.user + "trv_uid.dat";
}

int Trv_uid_get() {
    for (;;) {
        // Each pass starts from a clean identity, so fields from an earlier read never carry over.
        g_identity = Identity{};
        g_identity.login = Get_UserName();
        const std::string path = Uid_Path();
        if (File_Exist(path)) {
            (void)read_uid_head(path, g_identity);
        }
        // Program K3139 may run without an ID; every other program keeps asking until one is
        // registered.
        if (Str_UCase(Program_Name()) != "K3139" && g_identity.id.empty()) {
            const std::string msg = Program_Name() + " : ユーザーＩＤを登録してください。" + path;
            if (!g_form || !Ui().Interactive()) {
                // No one to ask: note it once for this user (a marker beside
                // trv_uid.dat) and go on without an ID; a line on every print
                // job would bury the log's real errors.
                const std::string noted = g_folders.user + "trv_uid.noted";
                // The marker keeps this to one log line per user. It is written only when the user
                // folder exists; otherwise the line repeats on each run.
                if (!File_Exist(noted)) {
                    Log_Err("Trv_uid_get : " + msg);
                    if (Dir_Exist(g_folders.user)) (void)File_Write_All(noted, "");
                }
                break;
            }
            Msg_Box(msg, Buttons::Ok, "確認", Icon::Exclamation);
            g_form("aaa");
            // If the form left no file, 0 tells the caller to stop; otherwise the next pass
            // rereads the file and checks the ID again.
            if (!File_Exist(path)) return 0;
            continue;
        }
        break;
    }
    if (!g_identity.shared_root.empty()) g_identity.shared_root = Folder_Slash(g_identity.shared_root);
    return 1;
}

int Dir_Make_Private(const std::string& folder, std::string* why) {
    std::string f = folder;
    while (f.size() > 1 && f.back() == '/') f.pop_back();
    auto refuse = [&](int e, const std::string& text) {
        if (why) *why = f + text;
        return e;
    };
    const std::string::size_type slash = f.rfind('/');
    // For example, "/a/b/" gives parent "/a" and name "b", "/x" gives "/", and a bare "x" gives
    // ".".
    const std::string parent = slash == std::string::npos ? "." : slash == 0 ? "/" : f.substr(0, slash);
    const std::string name = slash == std::string::npos ? f : f.substr(slash + 1);
    if (name.empty() || name == "." || name == "..") return refuse(EINVAL, ": not a folder name");
    if (!Dir_Exist(parent) && !Dir_Make(parent)) {
        // EEXIST while creating the parent means a non-folder holds the name, so it is reported as
        // ENOTDIR; an unset errno becomes ENOENT.
        const int e = errno == EEXIST ? ENOTDIR : errno ? errno : ENOENT; // a file where a folder should be
        return refuse(e, ": " + std::string(std::strerror(e)));
    }
    Fd up = Fd_Open(parent.c_str(), O_RDONLY | O_DIRECTORY);
    if (!up) return refuse(errno, ": " + std::string(std::strerror(errno)));
    // The folder is created as 0700 relative to the opened parent; an existing entry is checked
    // below instead.
    if (::mkdirat(up.get(), name.c_str(), 0700) != 0 && errno != EEXIST)
        return refuse(errno, ": " + std::string(std::strerror(errno)));
    // O_NOFOLLOW makes a symbolic link at the name fail rather than be followed, so the checks
    // below see the folder actually opened.
    Fd dir(::openat(up.get(), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!dir) {
        const int e = errno;
        struct stat st {};
        // This tells a link apart from a plain file, since both fail the open.
        if (::fstatat(up.get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode))
            return refuse(ELOOP, " is a symbolic link: refused as a private folder");
        return refuse(e == ELOOP ? ENOTDIR : e, e == ENOTDIR || e == ELOOP ? " is not a folder"
                                                                           : ": " + std::string(std::strerror(e)));
    }
    struct stat st {};
    if (::fstat(dir.get(), &st) != 0) return refuse(errno, ": " + std::string(std::strerror(errno)));
    if (st.st_uid != ::geteuid())
        return refuse(EPERM, " belongs to another user (uid " + std::to_string(st.st_uid) + "): refused as a private folder");
    // Group or other write rights are refused, not removed: 0775 fails, while 0755 passes and is
    // tightened to 0700 below.
    if ((st.st_mode & 022) != 0)
        return refuse(EPERM, " can be written by other users: refused as a private folder (chmod 700 it)");
    // Tightened, never widened: rights of group and others go, the owner's stay as they are.
    if ((st.st_mode & 077) != 0 && ::fchmod(dir.get(), st.st_mode & 0700) != 0)
        return refuse(errno, ": " + std::string(std::strerror(errno)));
    return 0;
}

int Uid_Init() {
    Root_Init();
    int go_on = Trv_uid_get();
    // Without a shared root in the file, the MANAGE folder is used.
    if (g_identity.shared_root.empty()) g_identity.shared_root = g_folders.manage;
    return go_on;
}

std::string Trv_Drive() {
    std::string e = trv_bin_entry();
    // The eight characters "/TRV/BIN" are dropped, so "/opt/TRV/BIN" gives "/opt".
    return e.empty() ? std::string() : e.substr(0, e.size() - 8);
}

std::string Trv_Dir() {
    std::string e = trv_bin_entry();
    // "BIN" is dropped and the slash kept, so "/opt/TRV/BIN" gives "/opt/TRV/".
    if (!e.empty()) return e.substr(0, e.size() - 3);
    std::string root = Root_Dir();
    Dir_Make(root);
    return root;
}

std::string Trv_Bin() {
    std::string bin = Trv_Dir() + "BIN/";
    Dir_Make(bin);
    return bin;
}

std::string Get_UserName() { return Login_Name(); }

std::string Wf_Default_Url() { return Install_Setting("WF_URL", "http://localhost/cgi-bin/wf_main.cgi"); }

void Uid_Load_ini(Identity& form) {
    Root_Init();
    form = Identity{};
    // Network drive connections, whose user names the form preferred, do not
    // exist here: the login name comes from the system below.
    form.wf_url = Wf_Default_Url();
    const std::string path = Uid_Path();
    if (File_Exist(path)) {
        std::vector<std::string> lines = read_uid_head(path, form);
        form.trv_root = line_at(lines, 7);
        // A ninth line replaces the default URL even when it is empty; a shorter file keeps the
        // default.
        if (lines.size() > 8) form.wf_url = line_at(lines, 8);
        form.wf_id = line_at(lines, 9);
        form.wf_pwd = Password_From_File(SecretKind::Board, form.wf_id, line_at(lines, 10));
    }
    if (form.login.empty()) form.login = Get_UserName();
    // Without its own shared root, the form shows the TRV root read from the eighth line.
    if (form.shared_root.empty()) form.shared_root = form.trv_root;
}

int Uid_Save_Ini(const Identity& form) {
    if (g_folders.root.empty()) Root_Init();
    const std::string path = Uid_Path();
    // The identity goes only into a folder that is the user's alone.
    std::string why;
    int err = 0;
    // Folder refusals are logged with their reason and mapped to run-time error numbers, so the
    // frame can ask Retry about them.
    StepEnd made = Guarded("Save_Ini : " + path, err, [&] {
        const int e = Dir_Make_Private(g_folders.user, &why);
        if (e) Log_Err("Save_Ini : " + why);
        return e ? Err_FromErrno(e, path) : 0;
    });
    // Nothing is written unless the private-folder step succeeded.
    if (made != StepEnd::Done) return err ? err : kErrPathAccess;
    // The lines follow the order Uid_Load_ini reads: full name cut to 20 characters and ID to 3,
    // with the password line last as Password_Save gives it.
    std::vector<std::string> lines = {
        U8_Left(form.full_name, 20), form.login, U8_Left(form.id, 3), form.phone, form.fax, form.mail,
        form.shared_root, form.trv_root, form.wf_url, form.wf_id,
        Password_Save(SecretKind::Board, form.wf_id, form.wf_pwd, path, 11),
    };
    std::string text;
    for (const auto& l : lines) text += l + "\r\n";
    // The whole file is replaced in one write, converted to CP932 as the readers expect.
    StepEnd end = Guarded("Save_Ini : " + path, err, [&] { return File_Write_All(path, Ansi_FromUtf8(text)); });
    return end == StepEnd::Done ? 0 : err;
}

} // namespace trv
