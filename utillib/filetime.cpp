/*
 * Converts file last-write times to local date and time texts and back. Text goes through
 * Moment_Parse into a Moment. Moment_Utc turns that into epoch seconds through the local time
 * zone, and futimens writes it. Reading takes the stat modification seconds through localtime_r to
 * format. The DOS variants clamp years to 1980..2107, drop odd seconds on both paths and return -1
 * on failure, where the plain variants return 1.
 */
#include "filetime.h"

#include "shared/platform/fd_io.h"

#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>

namespace trv {

namespace {

// Reads a field as a number: leading blanks, an optional sign, then digits.
int field_value(const std::string& s) {
    std::size_t i = 0;
    while (i < s.size() && s[i] == ' ') ++i;
    bool neg = false;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) neg = s[i++] == '-';
    long v = 0;
    // Digits stop being taken once the value reaches 100000, so the result stays below 1000000 and
    // the int cast cannot overflow: "1234567" reads as 123456. A field with no digits reads 0.
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9' && v < 100000; ++i) v = v * 10 + (s[i] - '0');
    return static_cast<int>(neg ? -v : v);
}

// Only the first two fields end at `sep`; the third takes the rest of the text, so "1/2/3/4" gives
// 3 there, as field_value stops at '/'. Fields past the end read 0: for "12/5", start becomes 5,
// beyond the length 4, so out[2] is 0.
void split3(const std::string& text, char sep, int out[3]) {
    std::size_t start = 0;
    for (int k = 0; k < 3; ++k) {
        if (start > text.size()) {
            out[k] = 0;
            continue;
        }
        std::size_t end = k < 2 ? text.find(sep, start) : std::string::npos;
        if (end == std::string::npos) end = text.size();
        out[k] = field_value(text.substr(start, end - start));
        start = end + 1;
    }
}

bool leap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int days_in(int y, int m) {
    static const int d[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // m indexes d from 1, so it must lie in 1..12.
    return m == 2 && leap(y) ? 29 : d[m - 1];
}

// The DOS date and time form holds 1980 to 2107 (seven bits of years).
constexpr int kDosFirstYear = 1980;
constexpr int kDosLastYear = 2107;

StampText format(std::tm t) {
    // The callers' buffers hold 11 and 9 bytes: a stamp beyond the four-digit
    // years reads as the nearest moment that fits.
    if (t.tm_year + 1900 < 1) t = std::tm{0, 0, 0, 1, 0, 1 - 1900, 0, 0, 0, 0, nullptr};
    if (t.tm_year + 1900 > 9999) t = std::tm{59, 59, 23, 31, 11, 9999 - 1900, 0, 0, 0, 0, nullptr};
    char date[32], time[32];
    std::snprintf(date, sizeof date, "%04d/%02d/%02d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday);
    std::snprintf(time, sizeof time, "%02d:%02d:%02d", t.tm_hour, t.tm_min, t.tm_sec);
    return {date, time};
}

bool set_times(int fd, long long mtime, bool also_atime) {
    timespec ts[2];
    ts[0].tv_sec = static_cast<time_t>(mtime);
    // ts[0] is the access time; UTIME_OMIT leaves it unchanged, so only the modification time in
    // ts[1] moves.
    ts[0].tv_nsec = also_atime ? 0 : UTIME_OMIT;
    ts[1].tv_sec = static_cast<time_t>(mtime);
    ts[1].tv_nsec = 0;
    return ::futimens(fd, ts) == 0;
}

} // namespace

bool Moment_Parse(const std::string& date, const std::string& time, Moment& m) {
    int d[3], t[3];
    split3(date, '/', d);
    split3(time, ':', t);
    m = {d[0], d[1], d[2], t[0], t[1], t[2]};
    // The month is tested first, so days_in is reached only with 1..12. The year is not limited
    // here; each caller applies its own range.
    return m.month >= 1 && m.month <= 12 && m.day >= 1 && m.day <= days_in(m.year, m.month) && m.hour >= 0 &&
           m.hour <= 23 && m.minute >= 0 && m.minute <= 59 && m.second >= 0 && m.second <= 59;
}

bool Moment_Utc(const Moment& m, long long& utc_seconds) {
    std::tm t{};
    t.tm_year = m.year - 1900;
    t.tm_mon = m.month - 1;
    t.tm_mday = m.day;
    t.tm_hour = m.hour;
    t.tm_min = m.minute;
    t.tm_sec = m.second;
    t.tm_isdst = -1;
    const std::time_t v = std::mktime(&t);
    // mktime also returns -1 for the second before the epoch, so -1 counts as failure unless the
    // normalized t lies on the last day of tm_year 69.
    if (v == static_cast<std::time_t>(-1) && !(t.tm_year == 69 && t.tm_mon == 11 && t.tm_mday == 31)) return false;
    utc_seconds = v;
    return true;
}

StampText Stamp_Text(long long utc_seconds) {
    std::time_t v = static_cast<std::time_t>(utc_seconds);
    std::tm t{};
    localtime_r(&v, &t);
    return format(t);
}

StampText Stamp_Text_Dos(long long utc_seconds) {
    std::time_t v = static_cast<std::time_t>(utc_seconds);
    std::tm t{};
    localtime_r(&v, &t);
    if (t.tm_year + 1900 < kDosFirstYear) t = std::tm{0, 0, 0, 1, 0, kDosFirstYear - 1900, 0, 0, 0, 0, nullptr};
    if (t.tm_year + 1900 > kDosLastYear) t = std::tm{58, 59, 23, 31, 11, kDosLastYear - 1900, 0, 0, 0, 0, nullptr};
    // Rounds down to an even second, e.g. 37 becomes 36; the upper clamp above uses 58 for the
    // same reason.
    t.tm_sec -= t.tm_sec % 2;
    return format(t);
}

int FileTime_GetStr(const char* path, StampText& out) {
    const Fd fd = Fd_Open(path, O_RDONLY);
    struct stat st {};
    if (!fd || ::fstat(fd.get(), &st) != 0) return 1;
    // Only whole seconds are kept; tv_nsec is dropped.
    out = Stamp_Text(st.st_mtim.tv_sec);
    return 0;
}

int FileTime_SetStr(const char* path, const std::string& date, const std::string& time) {
    Moment m;
    long long utc = 0;
    // Years that the four-digit date text can carry back.
    if (!Moment_Parse(date, time, m) || m.year < 1601 || m.year > 9999 || !Moment_Utc(m, utc)) return 1;
    const Fd fd = Fd_Open(path, O_WRONLY);
    // false keeps the last access time as it was.
    return fd && set_times(fd.get(), utc, false) ? 0 : 1;
}

int FileTime_GetDos(const char* path, bool search, StampText& out) {
    struct stat st {};
    if (search) {
        // stat reads by path without opening the file, so a file that cannot be opened still gives
        // its time.
        if (::stat(path, &st) != 0) return -1;
    } else {
        const Fd fd = Fd_Open(path, O_RDONLY);
        if (!fd || ::fstat(fd.get(), &st) != 0) return -1;
    }
    out = Stamp_Text_Dos(st.st_mtim.tv_sec);
    return 0;
}

int FileTime_SetDos(const char* path, const std::string& date, const std::string& time) {
    Moment m;
    long long utc = 0;
    if (!Moment_Parse(date, time, m) || m.year < kDosFirstYear || m.year > kDosLastYear) return -1;
    // Rounded to even before the conversion, so 59 becomes 58 and the stored time matches what
    // Stamp_Text_Dos shows.
    m.second -= m.second % 2;
    if (!Moment_Utc(m, utc)) return -1;
    const Fd fd = Fd_Open(path, O_RDWR);
    // true sets the access time to the same moment; the O_RDWR open also requires the file to be
    // readable.
    return fd && set_times(fd.get(), utc, true) ? 0 : -1;
}

// A null times array sets both access and modification times to now, by path and without opening
// the file.
int FileTime_Now(const char* path) { return ::utimensat(AT_FDCWD, path, nullptr, 0) == 0 ? 0 : -1; }

} // namespace trv
