/*
 * Reads, writes and fits a window's remembered place. Place_Read loads the file and passes its
 * text to Place_Parse. Place_Write stores the four values, one per line. Place_Fit merges stored
 * values with the current size and keeps the window on the screen.
 */
#include "shared/dialogs/place_file.h"

#include "shared/platform/fd_io.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>

namespace trv {

bool Place_Read(const std::string& path, WinPlace& p) {
    std::string text;
    return Path_Read_All(path, text) == 0 && Place_Parse(text, p);
}

bool Place_Parse(const std::string& text, WinPlace& p) {
    std::istringstream in(text);
    int v[4];
    for (int& x : v) {
        std::string line;
        // A file with fewer than four lines fails. Lines after the fourth are ignored.
        if (!std::getline(in, line)) return false;
        char* end = nullptr;
        // Text after the digits is ignored, so "120\r" and "120 px" both read as 120.
        long n = std::strtol(line.c_str(), &end, 10);
        // A million twips is some 17 metres: anything beyond is no place of a window,
        // and twips times a resolution must stay within an int.
        if (end == line.c_str() || n < -1000000L || n > 1000000L) return false;
        x = static_cast<int>(n);
    }
    p = {v[0], v[1], v[2], v[3]};
    return true;
}

int Place_Write(const std::string& path, const WinPlace& p) {
    std::string text;
    for (int v : {p.top, p.left, p.height, p.width}) text += std::to_string(v) + "\r\n";
    return File_Replace_Atomic(path, text, 0644, false);
}

WinPlace Place_Fit(const WinPlace& stored, const WinPlace& current, bool sizeable, int screenWidth,
                   int screenHeight) {
    WinPlace out = current;
    if (sizeable) {
        if (stored.height > 200) out.height = stored.height;
        if (stored.width > 200) out.width = stored.width;
    }
    out.top = stored.top > 200 ? stored.top : 200;
    out.left = stored.left > 200 ? stored.left : 200;
    // Example: stored left 5000 and width 3000 on a 7000-twip screen gives left 4000. A window
    // wider than the screen makes the limit negative, so max pins it at 0.
    out.left = std::max(0, std::min(out.left, screenWidth - out.width));
    out.top = std::max(0, std::min(out.top, screenHeight - out.height));
    return out;
}

} // namespace trv
