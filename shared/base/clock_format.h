#pragma once
// The clock's time as text. Format words: yyyy yy mm dd hh nn ss in any case;
// "m" after an hour or before a seconds word means minutes, since record
// files and settings written by users use "HH:MM:SS" for the time.
#include <ctime>
#include <string>

namespace trv {

// The current time / today's date (plus `days` when more than 0) in the format.
[[nodiscard]] std::string Time_Str(const std::string& format);
[[nodiscard]] std::string Date_Str(const std::string& format, int days = 0);
// Formats a broken-down time with the same format words.
[[nodiscard]] std::string Time_Format(const std::tm& t, const std::string& format);

} // namespace trv
