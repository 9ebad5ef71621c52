/*
 * Takes, inspects and releases advisory lock files shared by programs of the suite. Each lock
 * holds a 337-byte record that Lock_Record builds from the running identity as space-padded CP932
 * fields. create_exclusive relies on O_EXCL so only one taker creates the file, and read_holder
 * with parse decodes record 1 to learn who holds it. File_lock, File_unlock and File_lock_EXE
 * compare the holder's raw 4-byte ID field with the running user's to decide whether to ask,
 * accept, refuse or remove. Each file step runs inside Guarded, and a result other than Done makes
 * the caller return its failure value at once.
 */
#include "shared/session/locks.h"

#include "shared/base/clock_format.h"
#include "shared/base/codepage.h"
#include "shared/base/errmap.h"
#include "shared/base/variant.h"
#include "shared/files/fileops.h"
#include "shared/platform/fd_io.h"
#include "shared/platform/paths.h"
#include "shared/runtime/error_report.h"
#include "shared/runtime/ui.h"
#include "shared/runtime/wait.h"
#include "shared/session/identity.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace trv {

namespace {

// Field widths of a lock record, in CP932 bytes.
constexpr std::size_t kId = 4, kLogin = 20, kName = 40, kDate = 10, kTime = 8, kPath = 255;
// The six widths add up to the record length in locks.h (4+20+40+10+8+255 = 337), so changing one
// width without balancing another stops the build.
static_assert(kId + kLogin + kName + kDate + kTime + kPath == kLockRecordLen);

// The text is converted to CP932 first, then padded with spaces or cut to exactly `width` bytes;
// the cut counts bytes, not characters.
std::string field(const std::string& utf8, std::size_t width) {
    std::string b = Ansi_FromUtf8(utf8);
    b.resize(width, ' ');
    return b;
}

// id_field stays raw, neither trimmed nor converted, so it can be compared byte for byte, padding
// included, with own_id_field.
struct Holder {
    std::string id_field; // the 4 raw bytes the holder test compares
    std::string full_name, date, time, path;
};

// A field of nothing but spaces becomes "".
std::string rtrim(const std::string& s) {
    std::size_t e = s.find_last_not_of(' ');
    return e == std::string::npos ? std::string() : s.substr(0, e + 1);
}

// A short record (a file still being written, or cut off) is padded to 337 spaces first, so no
// take() reads past the end; the login field is skipped.
Holder parse(const std::string& rec_in) {
    std::string rec = rec_in;
    rec.resize(kLockRecordLen, ' ');
    Holder h;
    std::size_t at = 0;
    auto take = [&](std::size_t n) {
        std::string s = rec.substr(at, n);
        at += n;
        return s;
    };
    h.id_field = take(kId);
    (void)take(kLogin);
    h.full_name = rtrim(Ansi_ToUtf8(take(kName)));
    h.date = rtrim(Ansi_ToUtf8(take(kDate)));
    h.time = rtrim(Ansi_ToUtf8(take(kTime)));
    h.path = rtrim(Ansi_ToUtf8(take(kPath)));
    return h;
}

// Record 1 sits at the start of the file.
int write_record_at_start(const Fd& fd, const std::string& rec) {
    // The write goes to offset 0 whatever the descriptor's position, so overwriting record 1
    // leaves any bytes after it untouched.
    int e = Fd_PWrite_All(fd.get(), rec.data(), rec.size(), 0);
    return e ? Err_FromErrno(e) : 0;
}

// Creates the lock file exclusively with `rec` as record 1: 0 ours, -1 it exists, else the error number.
int create_exclusive(const std::string& lock, const std::string& rec) {
    // O_EXCL makes creation a single step: of two racing takers one gets EEXIST and returns -1,
    // the other owns the file.
    Fd fd = Fd_Open(lock.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    if (!fd) return errno == EEXIST ? -1 : Err_FromErrno(errno, lock);
    int e = write_record_at_start(fd, rec);
    fd.reset();
    // A failed write removes the half-made file, so later takers do not find a lock without a
    // whole holder record.
    if (e) ::unlink(lock.c_str());
    return e;
}

// Reads record 1. A taker that has just created the file may still be writing
// it: wait up to a second for a whole record.
int read_holder(const std::string& lock, Holder& h) {
    std::string bytes;
    // 100 reads 10 ms apart; if the record never completes, parse pads whatever was read and the
    // caller goes on with it.
    for (int i = 0; i < 100; ++i) {
        if (!File_Read_Bytes(lock, bytes)) return Err_FromErrno(errno, lock);
        if (bytes.size() >= static_cast<std::size_t>(kLockRecordLen)) break;
        Wait(10);
    }
    h = parse(bytes.substr(0, kLockRecordLen));
    return 0;
}

int overwrite_record(const std::string& lock, const std::string& rec) {
    Fd fd = Fd_Open(lock.c_str(), O_WRONLY);
    if (!fd) return Err_FromErrno(errno, lock);
    return write_record_at_start(fd, rec);
}

// Padded exactly as Lock_Record writes it, so the same ID gives the same 4 bytes.
std::string own_id_field() { return field(Trv_Identity().id, kId); }

} // namespace

// For example ID "001" becomes "001 " in its 4-byte field; date and time come from the clock at
// the moment of the call.
std::string Lock_Record(const std::string& path) {
    const Identity& me = Trv_Identity();
    return field(me.id, kId) + field(me.login, kLogin) + field(me.full_name, kName) +
           field(Date_Str("yyyy/mm/dd"), kDate) + field(Time_Str("HH:MM:SS"), kTime) + field(path, kPath);
}

std::string Lock_Path(const std::string& locked_path) {
    std::string folder = Path_Folder(locked_path);
    // The LOK folder sits beside the locked file; a path with no folder puts it in the current
    // folder ("LOK/").
    std::string lok = (folder.empty() ? std::string() : Folder_Slash(folder)) + "LOK/";
    Dir_Make(lok);
    return lok + Path_BaseName(locked_path) + ".LOK";
}

std::string Lock_Path_EXE() { return Program_Folder() + Program_Name() + "_EXE.LOK"; }

int File_lock(const std::string& lock, const std::string& locked_in) {
    std::string locked = locked_in;
    // Without a locked path, the lock file's own folder and base name are written into the record.
    if (locked.empty()) {
        std::string folder = Path_Folder(lock);
        locked = (folder.empty() ? std::string() : Folder_Slash(folder)) + Path_BaseName(lock);
    }
    const std::string rec = Lock_Record(locked);
    const std::string where = "File_lock:" + lock;
    int err = 0, created = 0;
    // -1 (the lock exists) is passed to Guarded as 0, so an existing lock is no error; only real
    // error numbers reach it.
    if (Guarded(where, err, [&] {
            created = create_exclusive(lock, rec);
            return created > 0 ? created : 0;
        }) != StepEnd::Done)
        return 0;
    // 0 means the file was created with our record: the lock is ours.
    if (created == 0) return 1;

    Holder h;
    if (Guarded(where, err, [&] { return read_holder(lock, h); }) != StepEnd::Done) return 0;
    std::string text;
    std::string title;
    // The same ID means our own earlier lock, so date, time and path are shown; another ID is
    // shown by its full name.
    if (h.id_field == own_id_field()) {
        title = Program_Name();
        text = Program_Name() + " 利用中です--> " + " " + h.date + " " + h.time + "\r\n" + h.path + " <このまま利用します>";
    } else {
        title = "確認";
        text = Program_Name() + " 利用中です--> " + h.full_name + " " + h.date + "\r\n" + " <このまま利用します>";
    }
    // Any answer but Yes leaves the holder in place and returns 0; Yes overwrites record 1 with
    // ours, taking the lock over.
    if (Msg_Box(text, Buttons::YesNo, title, Icon::Question) != static_cast<int>(Answer::Yes)) return 0;
    return Guarded(where, err, [&] { return overwrite_record(lock, rec); }) == StepEnd::Done ? 1 : 0;
}

void File_unlock(const std::string& lock, const std::string& locked) {
    if (!File_Exist(lock)) return;
    const std::string where = "File_unlock:" + lock;
    Holder h;
    int err = 0;
    // kErrPathNotFound counts as success in both the read and the removal.
    auto silent76 = [&](int e) { return e == kErrPathNotFound ? 0 : e; };
    if (Guarded(where, err, [&] { return silent76(read_holder(lock, h)); }) != StepEnd::Done) return;
    // A lock taken over by another ID stays; the user is told who holds it now.
    if (h.id_field != own_id_field()) {
        Msg_Box("割込利用されています --> " + h.full_name + " " + h.date + " " + h.time + "\r\n" + h.path, Buttons::Ok,
                "確認");
        return;
    }
    if (Guarded(where, err, [&] {
            // A file already gone (ENOENT) counts as removed.
            return (::unlink(lock.c_str()) == 0 || errno == ENOENT) ? 0 : silent76(Err_FromErrno(errno, lock));
        }) != StepEnd::Done)
        return;
    // rmdir only succeeds on an empty folder, so other locks in LOK keep it; its failure is
    // ignored.
    if (!locked.empty()) {
        std::string folder = Path_Folder(locked);
        std::string lok = (folder.empty() ? std::string() : Folder_Slash(folder)) + "LOK";
        ::rmdir(lok.c_str()); // only when empty
    }
}

int File_lock_EXE(int mode) {
    const std::string lock = Lock_Path_EXE();
    const std::string where = "File_lock_EXE:" + lock;
    const bool mailer = Lib_Variant() == LibVariant::Mailer;
    auto give_up = [&] {
        Msg_Box("終了します", Buttons::Ok, "確認");
        return 0;
    };
    int err = 0;
    // Outside the mailer, mode 0 removes the program lock whoever holds it.
    if (!mailer && mode == 0) {
        if (Guarded(where, err, [&] {
                return (::unlink(lock.c_str()) == 0 || errno == ENOENT) ? 0 : Err_FromErrno(errno, lock);
            }) != StepEnd::Done)
            return give_up();
        return 1;
    }
    int created = 0;
    if (Guarded(where, err, [&] {
            // The program lock's record names the lock file itself as its path.
            created = create_exclusive(lock, Lock_Record(lock));
            return created > 0 ? created : 0;
        }) != StepEnd::Done)
        return give_up();
    if (created == 0) return 1;
    // Outside the mailer an existing lock is reported as -1 without reading its holder.
    if (!mailer) return -1;
    Holder h;
    if (Guarded(where, err, [&] { return read_holder(lock, h); }) != StepEnd::Done) return give_up();
    // In the mailer our own ID means a lock left by us, so the program goes on; any other ID ends
    // it after the message.
    if (h.id_field == own_id_field()) return 1;
    Msg_Box(Program_Name() + " = 1 Server 専用です。 --> " + h.full_name + " " + h.date + "\r\n" + lock + " <利用不可>",
            Buttons::Ok, "確認");
    return 0;
}

} // namespace trv
