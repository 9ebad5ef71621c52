// Loaders, savers and file helpers of the JCode unit.
#include "shared/jcode/jcode_files.h"

#include "shared/base/codepage.h"
#include "shared/base/errmap.h"
#include "shared/files/fileops.h"
#include "shared/jcode/jcode.h"
#include "shared/platform/fd_io.h"
#include "shared/runtime/error_report.h"
#include "shared/runtime/ui.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace trv {

namespace {

// The outcome of guarded: Done on success, otherwise Ignored or Aborted by the user's answer.
enum class Step { Done, Ignored, Aborted };

// Runs a step that returns 0 or an error number until it succeeds, the user
// ignores the error or aborts.
template <class F>
Step guarded(const std::string& where, F&& step) {
    // Each error number is shown through VB_Err. Retry runs the step again, Ignore gives Ignored,
    // and any other answer gives Aborted.
    for (;;) {
        int number = step();
        if (number == 0) return Step::Done;
        int answer = VB_Err(number, Err_Description(number), where);
        if (answer == static_cast<int>(Answer::Retry)) continue;
        return answer == static_cast<int>(Answer::Ignore) ? Step::Ignored : Step::Aborted;
    }
}

// 0 read, kErrFileNotFound/kErrPathNotFound missing, else the error number.
int read_bytes(const std::string& path, std::string& bytes) {
    bytes.clear();
    Fd fd = Fd_Open(path.c_str(), O_RDONLY);
    if (!fd) return Err_FromErrno(errno, path);
    struct stat st {};
    // A path that opens as a folder counts as an access error. A failing fstat is not reported,
    // and the read goes on.
    if (::fstat(fd.get(), &st) == 0 && S_ISDIR(st.st_mode)) return kErrPathAccess;
    if (int e = Fd_Read_All(fd.get(), bytes)) {
        // Cleared so that an ignored read error leaves no partial bytes behind.
        bytes.clear();
        return Err_FromErrno(e, path);
    }
    return 0;
}

bool missing(int number) { return number == kErrFileNotFound || number == kErrPathNotFound; }

// Reads the file for a loader: false (nothing reported) when it is missing,
// false after an aborted error, true otherwise (an ignored error reads as empty).
bool load_bytes(const std::string& path, const std::string& where, std::string& bytes) {
    bool gone = false;
    Step s = guarded(where, [&] {
        int n = read_bytes(path, bytes);
        // A missing file is turned into success so guarded shows nothing; gone passes the fact
        // back to the caller.
        if (missing(n)) gone = true, n = 0;
        return n;
    });
    // An ignored error returns true with bytes empty, because read_bytes clears them on every
    // error.
    return !gone && s != Step::Aborted;
}

int save_bytes(const std::string& bytes, const std::string& path, const std::string& where) {
    Step s = guarded(where, [&] {
        if (bytes.empty()) {
            // No bytes means the file is removed; a file that is already absent counts as done.
            if (::unlink(path.c_str()) != 0 && errno != ENOENT) return Err_FromErrno(errno, path);
            return 0;
        }
        return File_Write_All(path, bytes);
    });
    // Only a step that succeeded gives 1; an ignored error also gives 0.
    return s == Step::Done ? 1 : 0;
}

std::string without_nul(std::string s) {
    s.erase(std::remove(s.begin(), s.end(), '\0'), s.end());
    return s;
}

int load_via_sjis(std::string& text, const std::string& path, const char* source, const char* where) {
    text.clear();
    std::string bytes;
    if (!load_bytes(path, where, bytes)) return 0;
    std::string src = source;
    // Jcode_Conv turns the EUC or JIS bytes into Shift_JIS in place. Ansi_ToUtf8 then reads them
    // as CP932, and NUL characters are dropped.
    Jcode_Conv(bytes, "SJIS", src);
    text = without_nul(Ansi_ToUtf8(bytes));
    return 1;
}

} // namespace

// Returns 0 for a missing file or an aborted error, and 1 otherwise.
int Load_SJIS(std::string& text, const std::string& path) {
    text.clear();
    std::string bytes;
    if (!load_bytes(path, "Load_SJIS", bytes)) return 0;
    text = Ansi_ToUtf8(bytes);
    return 1;
}

int Load_UTF(std::string& text, const std::string& path) {
    text.clear();
    std::string bytes;
    if (!load_bytes(path, "Load_UTF", bytes)) return 0;
    text = Utf8_Dec(bytes, "");
    return 1;
}

int Load_Euc(std::string& text, const std::string& path) { return load_via_sjis(text, path, "EUC", "Load_Euc"); }
int Load_Jis(std::string& text, const std::string& path) { return load_via_sjis(text, path, "JIS", "Load_Jis"); }

int Save_SJIS(const std::string& text, const std::string& path) {
    return save_bytes(Ansi_FromUtf8(text), path, "Save_SJIS");
}

int Save_UTF(const std::string& text, const std::string& path) {
    std::string bytes;
    Utf8_Enc(text, bytes);
    return save_bytes(bytes, path, "Save_UTF");
}

// Two steps: CP932 bytes first, then the byte-level converter from SJIS to EUC.
int Save_EUC(const std::string& text, const std::string& path) {
    std::string bytes = Ansi_FromUtf8(text);
    std::string source = "SJIS";
    Jcode_Conv(bytes, "EUC", source);
    return save_bytes(bytes, path, "Save_EUC");
}

int Save_JIS(const std::string& text, const std::string& path) {
    return save_bytes(CodePage_Enc(text, kCp50221), path, "Save_JIS");
}

std::string File_Type_Chk(const std::string& path) {
    if (!File_Exist(path)) return {};
    std::string text;
    // The file is read as CP932 only to find a charset name in it; Save_Type_Chk gives "SJIS" when
    // the text names none.
    Load_SJIS(text, path);
    return Save_Type_Chk(text, "SJIS");
}

std::string Load_Html(std::string& text, const std::string& path, std::string& charset) {
    // File_Type_Chk gives EUC, SJIS, JIS or UTF8, and gives empty only when File_Exist fails. The
    // chosen loader then reads the file a second time.
    charset = File_Type_Chk(path);
    if (charset == "EUC") {
        Load_Euc(text, path);
    } else if (charset == "SJIS") {
        Load_SJIS(text, path);
    } else if (charset == "JIS") {
        Load_Jis(text, path);
    } else if (charset == "UTF8") {
        Load_UTF(text, path);
    } else {
        // Reached with an empty charset. The bytes decide between EUC and SJIS, and a file that is
        // still missing ends as SJIS with empty text.
        std::string bytes;
        text.clear();
        if (load_bytes(path, "Load_Html", bytes) && Jcode_Chk(bytes) == "EUC") {
            charset = "EUC";
            Load_Euc(text, path);
        } else {
            charset = "SJIS";
            Load_SJIS(text, path);
        }
    }
    return charset;
}

void Save_Html(const std::string& text, const std::string& path, std::string& charset) {
    if (charset.empty()) charset = Save_Type_Chk(text, "SJIS");
    std::string name = charset;
    // Names compare case-insensitively, so "euc" is saved as EUC and stays "euc" in charset.
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    if (name == "EUC")
        Save_EUC(text, path);
    else if (name == "JIS")
        Save_JIS(text, path);
    else if (name == "UTF8")
        Save_UTF(text, path);
    else {
        // Only an unknown name is written back, as "SJIS".
        if (name != "SJIS") charset = "SJIS";
        Save_SJIS(text, path);
    }
}

std::string File_Read_All(const std::string& path) {
    std::string bytes;
    guarded("File_Read_All", [&] {
        int n = read_bytes(path, bytes);
        // A missing file counts as success so nothing is reported; any other error leaves bytes
        // empty.
        return missing(n) ? 0 : n;
    });
    return bytes;
}

int File_New(const std::string& path) {
    ::unlink(path.c_str());  // errors ignored: the open below reports what matters
    int fd = -1;
    guarded("File_New", [&] {
        // release() takes the descriptor out of the Fd so it stays open for the caller. After an
        // ignored or aborted error, fd stays -1.
        fd = Fd_Open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644).release();
        return fd < 0 ? Err_FromErrno(errno, path) : 0;
    });
    return fd;
}

std::string Temp_File_Get() {
    const char* env = std::getenv("TMPDIR");
    std::string folder = (env && *env) ? env : "/tmp";
    if (folder.back() != '/') folder += '/';
    std::string path;
    guarded("Temp_File_Get", [&] {
        // Rebuilt on each attempt because mkstemp overwrites the six X characters in place.
        std::string tmpl = folder + "WKTXXXXXX";
        Fd fd(::mkstemp(tmpl.data()));
        if (!fd) return Err_FromErrno(errno, tmpl);
        // Set only after mkstemp succeeds, so any failure returns "".
        path = tmpl;
        return 0;
    });
    return path;
}

} // namespace trv
