#pragma once
// File time stamps as local-time texts: "yyyy/mm/dd" and "HH:MM:SS".
#include <string>

namespace trv {

struct StampText {
    std::string date, time;
};

// A date and a time text read as numbers ("/" and ":" separate up to three
// fields, each read as a decimal number). false when they name no valid moment.
struct Moment {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};
[[nodiscard]] bool Moment_Parse(const std::string& date, const std::string& time, Moment& m);

// Local text of a UTC time in seconds.
[[nodiscard]] StampText Stamp_Text(long long utc_seconds);
// The same in the DOS form: seconds rounded down to even, and a time outside
// 1980-01-01 00:00:00 .. 2107-12-31 23:59:58 moved to the nearest end.
[[nodiscard]] StampText Stamp_Text_Dos(long long utc_seconds);
// UTC seconds of a local moment; false when the platform cannot convert it.
[[nodiscard]] bool Moment_Utc(const Moment& m, long long& utc_seconds);

// Result codes follow the exports: "str" forms 0 / 1, DOS forms 0 / -1.
int FileTime_GetStr(const char* path, StampText& out);
int FileTime_SetStr(const char* path, const std::string& date, const std::string& time);
// `search`: find the file by its folder entry, so it need not be openable.
int FileTime_GetDos(const char* path, bool search, StampText& out);
int FileTime_SetDos(const char* path, const std::string& date, const std::string& time);
int FileTime_Now(const char* path);

} // namespace trv
