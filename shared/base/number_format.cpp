/*
 * Formats numbers for display. Num_Comma trims the caller's text in place and strips a sign. When
 * the rest is a plain decimal, it rounds to a whole number, groups the digits by thousands and
 * pads on the left to a width counted in characters; any other text is padded unchanged.
 * Num_ZeroPad pads the magnitude with zeros and puts the sign in front.
 */
#include "shared/base/number_format.h"

#include "shared/base/codepage.h"
#include "shared/base/text_search.h"

#include <algorithm>

namespace trv {

std::string Num_Comma(std::string& digits, int width) {
    digits = Str_Trim(digits);
    std::string s = digits, sign;
    if (!s.empty() && (s[0] == '-' || s[0] == '+')) {
        if (s[0] == '-') sign = "-";
        s.erase(0, 1);
    }
    std::string out;
    bool numeric = !s.empty() && s.find_first_not_of("0123456789.") == std::string::npos &&
                   std::count(s.begin(), s.end(), '.') <= 1 && s != ".";
    if (numeric) {
        std::size_t dot = s.find('.');
        std::string whole = s.substr(0, dot);
        // Only the first fraction digit decides: "2.49" gives 2, "2.5" gives 3, and "999.5"
        // carries to "1,000".
        if (dot != std::string::npos && dot + 1 < s.size() && s[dot + 1] >= '5') {
            // A fraction of .5 or more rounds the whole part up (away from zero).
            int k = static_cast<int>(whole.size()) - 1;
            while (k >= 0 && whole[k] == '9') whole[k--] = '0';
            if (k < 0) whole.insert(whole.begin(), '1'); else ++whole[k];
        }
        std::size_t nz = whole.find_first_not_of('0');
        // An empty whole part comes out of rounding as "1" (".7") and otherwise as "0" (".3").
        whole = nz == std::string::npos ? "0" : whole.substr(nz);
        // More than 12 digits gives "", which also skips the padding.
        if (whole.size() > 12) return {};
        for (std::size_t i = 0; i < whole.size(); ++i) {
            // A comma goes before each digit whose remaining count is a multiple of three:
            // "1234567" becomes "1,234,567".
            if (i > 0 && (whole.size() - i) % 3 == 0) out += ',';
            out += whole[i];
        }
        // "-0.2" shows as "0", not "-0".
        if (whole == "0") sign.clear();
        out = sign + out;
    } else {
        out = digits;
    }
    std::size_t len = U8_Len(out);
    if (width > 0 && len < static_cast<std::size_t>(width)) out.insert(0, static_cast<std::size_t>(width) - len, ' ');
    return out;
}

std::string Num_ZeroPad(long long number, int width) {
    std::string s = std::to_string(number < 0 ? -number : number);
    // The zeros go between the sign and the digits: (-42, 5) gives "-00042".
    if (static_cast<int>(s.size()) < width) s.insert(0, static_cast<std::size_t>(width) - s.size(), '0');
    return number < 0 ? "-" + s : s;
}

} // namespace trv
