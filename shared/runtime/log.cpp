#include "shared/runtime/log.h"

#include "shared/base/clock_format.h"
#include "shared/base/codepage.h"
#include "shared/platform/fd_io.h"
#include "shared/platform/files.h"
#include "shared/platform/paths.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace trv {

namespace {
std::string g_log_folder;
} // namespace

void Log_Folder_Set(const std::string& folder) { g_log_folder = folder; }
const std::string& Log_Folder() { return g_log_folder; }

std::string Log_Err_Path() {
    std::string folder = g_log_folder.empty() ? Program_Folder() : g_log_folder;
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder + Program_Name() + ".ERR";
}

std::string Log_Save_Path() { return Program_Folder() + Program_Name() + ".LOG"; }

void Log_Err(const std::string& message, const std::string& path_in) {
    std::string path = path_in.empty() ? Log_Err_Path() : path_in;
    std::string bytes = Ansi_FromUtf8(Time_Str("yyyy/mm/dd-hh:nn:ss") + " - " + message) + "\r\n";
    Fd fd;
    // The lines name the user's files and mails' subjects: the log is the
    // user's alone. Another program of the suite may be writing it: wait it out.
    for (;;) {
        fd = Fd_Open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        if (!fd) {
            if (errno == EINTR || errno == EBUSY || errno == ETXTBSY) continue;
            return; // any other error: give up silently
        }
        if (::flock(fd.get(), LOCK_EX) == 0) break;
        if (errno != EINTR) return;
    }
    // A log an earlier version left open to others is closed as it is written.
    struct stat st {};
    if (::fstat(fd.get(), &st) == 0 && st.st_uid == ::geteuid() && (st.st_mode & 077) != 0)
        (void)::fchmod(fd.get(), st.st_mode & 07700);
    (void)Fd_Write_All(fd.get(), bytes.data(), bytes.size()); // a failed log write is given up silently
} // closing the descriptor releases the lock

void Log_Err(long long number, const std::string& path) { Log_Err(std::to_string(number), path); }

void Log_Save(const std::string& message, const std::string& path_in) {
    // The reporter may be reporting a failure of the record files themselves:
    // write directly, without their question frame.
    std::string path = path_in.empty() ? Log_Save_Path() : path_in;
    if (message.empty()) {
        ::unlink(path.c_str());
        return;
    }
    (void)File_Write_Private(path, Ansi_FromUtf8(message)); // a failed log write is given up silently
}

void Log_Save(long long number, const std::string& path) { Log_Save(std::to_string(number), path); }

} // namespace trv
