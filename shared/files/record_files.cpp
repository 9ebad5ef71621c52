/*
 * Stores the suite's record files: whole text, line, byte and little-endian 32-bit integer files,
 * fixed-length numbered records, appended lines and a four-byte counter. Whole-file loads and
 * saves go through Rec_Load_Whole and Rec_Save_Whole, which run each step inside Guarded with a
 * context text; saves turn UTF-8 into the ANSI code page and loads turn it back. Record, append
 * and counter calls open the file through open_locked, which holds an flock for the whole call,
 * then read or write at byte offsets. Record n of length L always starts at offset (n-1)*L.
 */
#include "shared/files/record_files.h"

#include "shared/base/clock_format.h"
#include "shared/base/codepage.h"
#include "shared/base/errmap.h"
#include "shared/base/html_text.h"
#include "shared/base/text_search.h"
#include "shared/base/text_split.h"
#include "shared/base/variant.h"
#include "shared/files/fileops.h"
#include "shared/platform/fd_io.h"
#include "shared/platform/paths.h"
#include "shared/runtime/error_report.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace trv {

namespace {

// Error number handed to VB_Err when FileSave_Rec gets a length below 1, or a record number below
// 1 without append.
inline constexpr int kErrBadRecordNumber = 63;

// True only for an existing regular file with no write bit for owner, group or others; a missing
// path or a folder gives false.
bool read_only_file(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & 0222) == 0;
}

// A file that is already absent counts as deleted (0); other unlink failures become an error
// number naming the path.
int unlink_err(const std::string& path) {
    if (!File_Exist(path)) return 0;
    return ::unlink(path.c_str()) == 0 ? 0 : Err_FromErrno(errno, path);
}

// Opens `path` and locks it for one call (exclusive for writers). A writer
// that replaced the file while we waited for the lock leaves us holding the
// old inode: then open again. Returns 0 with `fd` set, or the error number.
int open_locked(const std::string& path, bool write, bool create, Fd& fd) {
    // Each pass opens a fresh descriptor; the 0600 mode applies only when O_CREAT creates the
    // file.
    for (;;) {
        fd = Fd_Open(path.c_str(), (write ? O_RDWR : O_RDONLY) | (create ? O_CREAT : 0), 0600);
        if (!fd) return Err_FromErrno(errno, path);
        // EINTR retries the lock; any other failure closes the descriptor first, so a caller never
        // keeps an unlocked one.
        while (::flock(fd.get(), write ? LOCK_EX : LOCK_SH) != 0) {
            if (errno == EINTR) continue;
            int e = errno;
            fd.reset();
            return Err_FromErrno(e, path);
        }
        // The locked descriptor must still be the file the path names; a rename over it (as
        // File_Write_All in FileSave_Rec_Del does) would leave the lock on stale data.
        struct stat held {}, now {};
        if (::fstat(fd.get(), &held) == 0 && ::stat(path.c_str(), &now) == 0 && held.st_ino == now.st_ino &&
            held.st_dev == now.st_dev) {
            // Records are the user's alone: a file written in place loses wider rights it had.
            if (write && (held.st_mode & 077) != 0) (void)::fchmod(fd.get(), held.st_mode & 0700);
            return 0;
        }
        fd.reset();
        // Without create, a path that disappeared ends with ENOENT rather than looping; with
        // create, the next pass makes a new file.
        if (!create && ::stat(path.c_str(), &now) != 0) return Err_FromErrno(ENOENT, path);
    }
}

// The descriptor layer's positioned read and write, with errors as error numbers.
// Every call opens its own descriptor, so moving its position cannot disturb
// another reader.
int pread_all(const Fd& fd, char* buf, std::size_t n, off_t at, std::size_t& got) {
    // `got` reports the bytes that actually arrived, so callers can keep a short read at the end
    // of the file.
    got = 0;
    if (::lseek(fd.get(), at, SEEK_SET) < 0) return Err_FromErrno(errno);
    int e = Fd_Read_Full(fd.get(), buf, n, got);
    return e ? Err_FromErrno(e) : 0;
}

int pwrite_all(const Fd& fd, const char* buf, std::size_t n, off_t at) {
    int e = Fd_PWrite_All(fd.get(), buf, n, at);
    return e ? Err_FromErrno(e) : 0;
}

// A failed fstat reads as length 0, which makes appends start at offset 0 and record counts 0.
off_t file_length(const Fd& fd) {
    struct stat st {};
    return ::fstat(fd.get(), &st) == 0 ? st.st_size : 0;
}

// Every line, the last included, ends with CRLF: {"a","b"} gives "a\r\nb\r\n"; an empty vector
// gives "", which Rec_Save_Whole turns into a deletion.
std::string join_lines(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& l : lines) text += l + "\r\n";
    return text;
}

// Appends bytes under an exclusive lock; `keep` (may be empty) decides, with
// the file's current text in hand, whether to append at all.
template <class Keep>
int append_locked(const std::string& where, const std::string& path, const std::string& bytes, Keep keep) {
    // The folder is made first so that open_locked with create can succeed.
    std::string folder = Path_Folder(path);
    if (!folder.empty()) Dir_Make(folder);
    Fd fd;
    int err = 0;
    StepEnd end = Guarded(where + path, err, [&] { return open_locked(path, true, true, fd); }, On70::Return);
    if (end != StepEnd::Done) return err;
    std::string current;
    // A `keep` that returns false skips the write and still counts as success (0).
    if (!keep(fd, current)) return 0;
    // The offset is the length read under the exclusive lock, so appenders using this lock never
    // overwrite each other.
    end = Guarded(where + path, err, [&] { return pwrite_all(fd, bytes.data(), bytes.size(), file_length(fd)); },
                  On70::Return);
    // An ignored write failure also returns 0; only Abort gives the error number.
    return end == StepEnd::Abort ? err : 0;
}

} // namespace

// Empty bytes delete the file instead of writing an empty one; otherwise File_Write_All replaces
// it whole. Returns 0 on success; an ignored deletion returns 0, an ignored write returns the
// error number.
int Rec_Save_Whole(const std::string& where, const std::string& path, const std::string& bytes, bool clear_readonly,
                   On70 on70) {
    std::string folder = Path_Folder(path);
    if (!folder.empty()) Dir_Make(folder);
    int err = 0;
    if (!clear_readonly) {
        // Only runs when clear_readonly is false; a read-only file is reported as kErrPathAccess,
        // and only Abort stops the save.
        StepEnd end = Guarded(where, err, [&] { return read_only_file(path) ? kErrPathAccess : 0; }, on70);
        if (end == StepEnd::Abort) return err;
    }
    if (bytes.empty()) {
        StepEnd end = Guarded(where, err, [&] { return unlink_err(path); }, on70);
        return end == StepEnd::Abort ? err : 0;
    }
    StepEnd end = Guarded(where, err, [&] { return File_Write_All(path, bytes); }, on70);
    return end == StepEnd::Done ? 0 : err;
}

// Returns 1 with bytes, 0 for a missing, empty or unreadable-to-nothing file (missing and
// zero-size ones are not reported), or the negated error number on Abort, or on Ignore when
// ignore_gives_up is set.
int Rec_Load_Whole(const std::string& where, const std::string& path, std::string& bytes, bool ignore_gives_up) {
    bytes.clear();
    if (!File_Exist(path) || File_Size(path) == 0) return 0;
    int err = 0;
    StepEnd end = Guarded(where, err, [&] {
        return File_Read_Bytes(path, bytes) ? 0 : Err_FromErrno(errno, path);
    });
    if (end == StepEnd::Abort || (end == StepEnd::Ignored && ignore_gives_up)) {
        bytes.clear();
        return -err;
    }
    return bytes.empty() ? 0 : 1;
}

// Mode 1 converts from the ANSI code page, any other mode keeps raw bytes; a failed load returns
// the positive error number.
int FileLoad_Buf(std::string& text, const std::string& path, int mode) {
    text.clear();
    std::string bytes;
    int r = Rec_Load_Whole("FileLoad_Buf " + path, path, bytes);
    if (r < 0) return -r;
    text = mode == 1 ? Ansi_ToUtf8(bytes) : bytes;
    return 0;
}

int FileSave_BUF(const std::string& text, const std::string& path) {
    return Rec_Save_Whole("FileSave_BUF:" + path, path, Ansi_FromUtf8(text), true, On70::Return);
}

// On a missing, empty or failed file, neither `lines` nor `count` changes and the old count is
// returned.
int FileLoad_Line(std::vector<std::string>& lines, const std::string& path, int& count) {
    std::string bytes;
    int r = Rec_Load_Whole("FileLoad_Line " + path, path, bytes);
    if (r <= 0) return count;
    std::string text = Str_Replace(Ansi_ToUtf8(bytes), "\r\n", "\n");
    std::vector<std::string> arr;
    (void)Str_Split2(arr, text, "\n");
    // After CRLF becomes LF, a trailing line break can leave an empty last element; the Converter
    // variant drops it when there are at least two elements.
    if (Lib_Variant() == LibVariant::Converter && arr.size() >= 2 && arr.back().empty()) arr.pop_back();
    lines = std::move(arr);
    count = static_cast<int>(lines.size());
    return count;
}

int FileSave_Line(const std::vector<std::string>& lines, const std::string& path) {
    std::string where = "FileSave_Line:" + path;
    // Converter reports carry "-k/k" with k the last index: three lines give "-2/2".
    if (Lib_Variant() == LibVariant::Converter && !lines.empty()) {
        std::string last = std::to_string(lines.size() - 1);
        where += "-" + last + "/" + last;
    }
    return Rec_Save_Whole(where, path, Ansi_FromUtf8(join_lines(lines)), true, On70::Report);
}

// Always returns 0; a failed or empty load leaves the box text empty.
int FileLoad_TBox(std::string& box_text, const std::string& path) {
    std::string bytes;
    int r = Rec_Load_Whole("FileLoad_TBox " + path, path, bytes);
    box_text = r > 0 ? Ansi_ToUtf8(bytes) : std::string();
    return 0;
}

int FileSave_TBox(const std::string& box_text, const std::string& path) {
    return Rec_Save_Whole("FileSave_TBox:" + path, path, Ansi_FromUtf8(box_text), false, On70::Report);
}

int FileSave_ListBox(const std::vector<std::string>& items, const std::string& path) {
    return Rec_Save_Whole("FileSave_ListBox:" + path, path, Ansi_FromUtf8(join_lines(items)), false, On70::Report);
}

// Returns the byte count, or Rec_Load_Whole's 0 or negative result.
int FileLoad_Byte(std::string& bytes, const std::string& path) {
    int r = Rec_Load_Whole("FileLoad_Byte " + path, path, bytes);
    return r <= 0 ? r : static_cast<int>(bytes.size());
}

// Any error number collapses to -1.
int FileSave_Byte(const std::string& bytes, const std::string& path) {
    return Rec_Save_Whole("FileSave_Byte:" + path, path, bytes, false, On70::Report) == 0 ? 0 : -1;
}

// Each group of four bytes is read low byte first: 01 00 00 00 gives 1, FF FF FF FF gives -1. One
// to three trailing bytes are ignored.
int FileLoad_Long(std::vector<std::int32_t>& values, const std::string& path) {
    std::string bytes;
    int r = Rec_Load_Whole("FileLoad_Long " + path, path, bytes);
    values.clear();
    if (r <= 0) return r;
    std::size_t n = bytes.size() / 4;
    values.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        std::uint32_t v = 0;
        for (int k = 3; k >= 0; --k) v = (v << 8) | static_cast<unsigned char>(bytes[4 * i + k]);
        values[i] = static_cast<std::int32_t>(v);
    }
    return static_cast<int>(n);
}

// Writes each value low byte first, the layout FileLoad_Long reads back.
int FileSave_Long(const std::vector<std::int32_t>& values, const std::string& path) {
    std::string bytes;
    bytes.reserve(values.size() * 4);
    for (std::int32_t v : values)
        for (int k = 0; k < 4; ++k) bytes += static_cast<char>((static_cast<std::uint32_t>(v) >> (8 * k)) & 0xFF);
    return Rec_Save_Whole("FileSave_Long:" + path, path, bytes, false, On70::Report) == 0 ? 0 : -1;
}

// Reads under a shared lock from offset (n-1)*length: n=3, length=100 reads from 200. A short
// record at the end keeps what arrived, and text stops at the first NUL padding byte. Any bad
// argument or failure gives "".
std::string FileLoad_Rec(const std::string& path, int n, int length) {
    if (path.empty() || n < 1 || length < 1 || !File_Exist(path)) return {};
    const std::string where = "FileLoad_Rec:" + path;
    Fd fd;
    int err = 0;
    if (Guarded(where, err, [&] { return open_locked(path, false, false, fd); }, On70::WaitRetry) != StepEnd::Done)
        return {};
    std::string buf(static_cast<std::size_t>(length), '\0');
    std::size_t got = 0;
    StepEnd end = Guarded(where, err, [&] {
        return pread_all(fd, buf.data(), buf.size(), static_cast<off_t>(n - 1) * length, got);
    }, On70::WaitRetry);
    if (end != StepEnd::Done) return {};
    buf.resize(got);
    std::size_t nul = buf.find('\0');
    if (nul != std::string::npos) buf.resize(nul);
    return Ansi_ToUtf8(buf);
}

int FileSave_Rec(const std::string& path, const std::string& text, int n, int length, int& append) {
    if (path.empty()) return 0;
    const std::string where = "FileSave_Rec:" + path;
    if (length < 1 || (n < 1 && append <= 0)) {
        (void)VB_Err(kErrBadRecordNumber, "Bad record number recNo=" + std::to_string(n), where);
        return 0;
    }
    std::string rec = Ansi_FromUtf8(text);
    // Pads with NUL bytes or cuts, so each record fills exactly `length` bytes.
    rec.resize(static_cast<std::size_t>(length), '\0');
    Fd fd;
    int err = 0;
    if (Guarded(where, err, [&] { return open_locked(path, true, true, fd); }, On70::WaitRetry) != StepEnd::Done)
        return 0;
    // Counts whole records only: 250 bytes with length 100 gives m=2.
    const long long m = file_length(fd) / length;
    int written = n;
    // With append set, the record goes after the last whole record (m=2 writes record 3 at offset
    // 200). Otherwise a number beyond m sets `append` to 1 so the caller learns the file grew.
    if (append > 0) {
        written = static_cast<int>(m + 1);
    } else if (m < n) {
        append = 1;
    }
    std::string suffix = " recNo=" + std::to_string(written) + ", Max= " + std::to_string(m);
    StepEnd end = Guarded(where, err, [&] {
        return pwrite_all(fd, rec.data(), rec.size(), static_cast<off_t>(written - 1) * length);
    }, On70::WaitRetry, -1, suffix);
    // Returns the record number actually written, 0 on failure.
    return end == StepEnd::Done ? written : 0;
}

// Deletes record n by rewriting the file without it: m=3, length=10, n=2 keeps records 1 and 3 (20
// bytes). A number outside 1..m keeps every whole record but drops partial trailing bytes. Always
// returns 0.
int FileSave_Rec_Del(const std::string& path, int n, int length) {
    if (path.empty() || length < 1 || !File_Exist(path)) return 0;
    const std::string where = "FileSave_Rec_Del:" + path;
    Fd fd;
    int err = 0;
    if (Guarded(where, err, [&] { return open_locked(path, true, false, fd); }, On70::WaitRetry) != StepEnd::Done)
        return 0;
    const long long m = file_length(fd) / length;
    // A file holding at most one whole record is removed entirely when record 1 goes.
    if (m < 2 && n == 1) {
        (void)Guarded(where, err, [&] { return unlink_err(path); }, On70::WaitRetry);
        return 0;
    }
    std::string all(static_cast<std::size_t>(m * length), '\0');
    std::size_t got = 0;
    StepEnd end = Guarded(where, err, [&] { return pread_all(fd, all.data(), all.size(), 0, got); }, On70::WaitRetry);
    if (end == StepEnd::Done) {
        std::string kept;
        kept.reserve(all.size());
        for (long long i = 1; i <= m; ++i)
            if (i != n) kept.append(all, static_cast<std::size_t>((i - 1) * length), static_cast<std::size_t>(length));
        // The rest of the file moves up in one step: a temporary beside it
        // (named after the file and this process, so two deletions in one
        // folder cannot meet) renamed over it while we hold the lock.
        (void)Guarded(where, err, [&] { return File_Write_All(path, kept); }, On70::WaitRetry);
    }
    return 0;
}

// The Converter variant skips a line already present; the check reads the file under the same
// exclusive lock as the append, and a failed read counts as not found.
int FileSave_Add(const std::string& text, const std::string& path) {
    const bool check = Lib_Variant() == LibVariant::Converter;
    return append_locked("FileSave_Add:", path, Ansi_FromUtf8(text + "\r\n"), [&](const Fd& fd, std::string& current) {
        if (!check) return true;
        std::size_t got = 0;
        current.assign(static_cast<std::size_t>(file_length(fd)), '\0');
        if (pread_all(fd, current.data(), current.size(), 0, got) != 0) return true;
        current.resize(got);
        std::vector<std::string> lines;
        (void)Str_Split2(lines, Str_Replace(Ansi_ToUtf8(current), "\r\n", "\n"), "\n");
        for (const auto& l : lines)
            if (l == text) return false;
        return true;
    });
}

int FileSave_Add_Num(long long number, const std::string& path) {
    // Non-negative numbers get a leading space, all a trailing one: 42 gives " 42 \r\n", -7 gives
    // "-7 \r\n".
    std::string line = (number >= 0 ? " " : "") + std::to_string(number) + " \r\n";
    return append_locked("FileSave_Add:", path, line, [](const Fd&, std::string&) { return true; });
}

int FileSave_KeyLine(const std::vector<std::string>& keys, const std::vector<std::string>& values,
                     const std::string& path) {
    std::string text;
    // Each line is key<>value with the value's CRLFs turned into "<>": "x\r\ny" under key k gives
    // "k<>x<>y"; a missing value gives "k<>".
    for (std::size_t i = 0; i < keys.size(); ++i)
        text += keys[i] + "<>" + Str_Replace(i < values.size() ? values[i] : std::string(), "\r\n", "<>") + "\r\n";
    return FileSave_BUF(text, path);
}

// Reverses FileSave_KeyLine into the existing slots without resizing: "k<>x<>y" gives key k and
// value "x\r\ny\r\n", empty parts dropped. Always returns 0.
int FileLoad_KeyLine(std::vector<std::string>& keys, std::vector<std::string>& values, const std::string& path) {
    std::vector<std::string> lines;
    int count = 0;
    (void)FileLoad_Line(lines, path, count);
    for (std::size_t i = 0; i < lines.size() && i < keys.size(); ++i) {
        std::vector<std::string> parts = Str_Split2(lines[i], "<>");
        keys[i] = parts[0];
        std::string v;
        for (std::size_t k = 1; k < parts.size(); ++k)
            if (!parts[k].empty()) v += parts[k] + "\r\n";
        if (i < values.size()) values[i] = v;
    }
    return 0;
}

// An empty target is built beside the source and written back: "/d/a.txt" gives "/d/a.BK", or
// "/d/a_" plus the date and ".BK" when dated is 1. The target comes back even when the copy fails;
// a missing source gives "".
std::string File_BackUp(const std::string& source, std::string& target, int dated) {
    if (!File_Exist(source)) return {};
    if (target.empty()) {
        std::string folder = Path_Folder(source);
        target = (folder.empty() ? std::string() : Folder_Slash(folder)) + Path_BaseName(source) +
                 (dated == 1 ? "_" + Date_Str("YYYYMMDD") : std::string()) + ".BK";
    }
    int err = 0;
    (void)Guarded("File_BackUp " + source, err, [&] { return File_Copy_Atomic(source, target); });
    return target;
}

// Returns -1 for a missing or empty file with the message left set; it is cleared once the file is
// found. A failed load returns 0 with empty text.
int FileLoad_Html2Text(std::string& text, const std::string& path, std::string& message) {
    message = "ファイルが存在しない";
    text.clear();
    if (!File_Exist(path) || File_Size(path) == 0) return -1;
    message.clear();
    std::string bytes;
    int r = Rec_Load_Whole("FileLoad_Html2Text " + path, path, bytes);
    if (r < 0) return 0;
    std::string out;
    out.reserve(bytes.size());
    // Tags are cut from each "<" to the next ">" before code-page conversion and entity decoding.
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '<') {
            std::size_t gt = bytes.find('>', i + 1);
            if (gt != std::string::npos) i = gt;
            continue; // a "<" without a later ">" is dropped alone
        }
        out += bytes[i];
    }
    text = Html_Entities_Text(Ansi_ToUtf8(out));
    return 0;
}

// The MIR_ load forwards with ANSI conversion (mode 1).
int MIR_FileLoad_Buf(std::string& text, const std::string& path) { return FileLoad_Buf(text, path, 1); }
int MIR_FileLoad_Byte(std::string& bytes, const std::string& path) { return FileLoad_Byte(bytes, path); }
int MIR_FileSave_Buf(const std::string& text, const std::string& path) { return FileSave_BUF(text, path); }
int MIR_FileSave_Byte(const std::string& bytes, const std::string& path) { return FileSave_Byte(bytes, path); }

namespace {
// Reads, changes and writes a counter under the file's lock.
int counter_update(const std::string& where, const std::string& path, bool add, int value) {
    // Keeps a four-byte little-endian counter at offset 0 under an exclusive lock. Adding reads
    // the stored value (0 when fewer than four bytes exist): stored 5 with value 1 writes and
    // returns 6. Setting writes `value` directly. Returns 0 when the open fails; read and write
    // failures still return the new value.
    Fd fd;
    int err = 0;
    if (Guarded(where + path, err, [&] { return open_locked(path, true, true, fd); }, On70::WaitRetry) !=
        StepEnd::Done)
        return 0;
    unsigned char b[4] = {};
    std::size_t got = 0;
    std::int32_t current = 0;
    if (add) {
        (void)Guarded(where + path, err, [&] { return pread_all(fd, reinterpret_cast<char*>(b), 4, 0, got); },
                      On70::WaitRetry);
        if (got == 4)
            current = static_cast<std::int32_t>(b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<std::uint32_t>(b[3]) << 24));
    }
    // Unsigned addition wraps instead of overflowing: 2147483647 plus 1 gives -2147483648.
    std::int32_t next = add ? static_cast<std::int32_t>(static_cast<std::uint32_t>(current) + static_cast<std::uint32_t>(value)) : value;
    for (int k = 0; k < 4; ++k) b[k] = static_cast<unsigned char>((static_cast<std::uint32_t>(next) >> (8 * k)) & 0xFF);
    (void)Guarded(where + path, err, [&] { return pwrite_all(fd, reinterpret_cast<char*>(b), 4, 0); },
                  On70::WaitRetry);
    return next;
}
} // namespace

// MIR_ID_GETUP and MIR_ID_GETUP2 add `step`; MIR_ID_GETUP2PUT stores `value` outright.
int MIR_ID_GETUP(const std::string& path, int step) { return MIR_ID_GETUP2(path, step); }
int MIR_ID_GETUP2(const std::string& path, int step) { return counter_update("MIR_ID_GETUP2 ", path, true, step); }
int MIR_ID_GETUP2PUT(const std::string& path, int value) {
    return counter_update("MIR_ID_GETUP2PUT ", path, false, value);
}

} // namespace trv
