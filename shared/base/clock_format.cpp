/*
 * Formats a broken-down time by splitting the format into runs of one letter. Runs of y, m, d, h,
 * n and s are tagged as fields, and everything else is copied verbatim. Time_Str and Date_Str feed
 * it the clock's current time.
 */
#include "shared/base/clock_format.h"

#include "shared/base/clock.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <vector>

namespace trv {

namespace {

// A number of at most two digits with a leading zero ("05").
std::string two(int v) {
    char b[16];
    std::snprintf(b, sizeof b, "%02d", v);
    return b;
}

} // namespace

std::string Time_Format(const std::tm& t, const std::string& format) {
    // Tokens: runs of one format letter. "m" means minutes right after an hour
    // token or right before a seconds token, so "HH:MM:SS" reads as a time.
    struct Tok {
        char c;
        std::size_t pos, run;
    };
    std::vector<Tok> toks;
    for (std::size_t i = 0; i < format.size();) {
        char c = static_cast<char>(std::tolower(static_cast<unsigned char>(format[i])));
        std::size_t run = 1;
        while (i + run < format.size() && std::tolower(static_cast<unsigned char>(format[i + run])) == c) ++run;
        // Runs of other characters, such as ":" or "-", get tag zero and are copied as written.
        // The "c &&" test stops a NUL character, which strchr would match at the terminator, from
        // counting as a field.
        toks.push_back({std::strchr("ymdhns", c) && c ? c : '\0', i, run});
        i += run;
    }
    auto neighbour = [&](std::size_t k, int dir) -> char {
        // Skips literal runs to reach the nearest field, so in "hh:mm" the left neighbour of "mm"
        // is "h" and it prints minutes, while in "yyyy/mm/dd" it prints the month.
        for (long j = static_cast<long>(k) + dir; j >= 0 && j < static_cast<long>(toks.size()); j += dir)
            if (toks[j].c) return toks[j].c;
        return '\0';
    };
    auto num = [](int v, std::size_t run) { return run >= 2 ? two(v) : std::to_string(v); };
    std::string out;
    for (std::size_t k = 0; k < toks.size(); ++k) {
        const Tok& tk = toks[k];
        switch (tk.c) {
        // Three or more y print the full year; fewer print its last two digits with a leading
        // zero.
        case 'y': out += tk.run >= 3 ? std::to_string(t.tm_year + 1900) : two((t.tm_year + 1900) % 100); break;
        case 'm':
            if (neighbour(k, -1) == 'h' || neighbour(k, 1) == 's') out += num(t.tm_min, tk.run);
            else out += num(t.tm_mon + 1, tk.run);
            break;
        case 'd': out += num(t.tm_mday, tk.run); break;
        case 'h': out += num(t.tm_hour, tk.run); break;
        case 'n': out += num(t.tm_min, tk.run); break;
        case 's': out += num(t.tm_sec, tk.run); break;
        default: out.append(format, tk.pos, tk.run); break;
        }
    }
    return out;
}

std::string Time_Str(const std::string& format) { return Time_Format(Clock_Now(), format); }

std::string Date_Str(const std::string& format, int days) {
    std::tm t = Clock_Now();
    if (days > 0) {
        t.tm_mday += days;
        // mktime carries an overflowing day into the next month or year, so day 30 plus 5 in a
        // 31-day month becomes day 4. Setting tm_isdst to -1 lets mktime choose daylight saving
        // for the new date.
        t.tm_isdst = -1;
        std::mktime(&t);
    }
    return Time_Format(t, format);
}

} // namespace trv
