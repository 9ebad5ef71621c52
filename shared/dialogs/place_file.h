#pragma once
// A window's remembered place: four lines, each ended by CR LF, holding top,
// left, height and width in twips (1440 per inch) as decimal numbers.
#include <string>

namespace trv {

struct WinPlace {
    int top = 0, left = 0, height = 0, width = 0;
};

// The file's text: false unless it holds four numbers, one a line.
[[nodiscard]] bool Place_Parse(const std::string& text, WinPlace& p);
// false when the file is missing or does not hold four numbers.
[[nodiscard]] bool Place_Read(const std::string& path, WinPlace& p);
// 0 or an errno; the file is replaced whole.
[[nodiscard]] int Place_Write(const std::string& path, const WinPlace& p);

// Where a window goes on a screen of `screenWidth` x `screenHeight` twips:
// top and left below 200 become 200, and the window is pulled back so it
// stays on the screen; size only for a sizeable window and only above 200.
// `current` gives the size kept otherwise.
[[nodiscard]] WinPlace Place_Fit(const WinPlace& stored, const WinPlace& current, bool sizeable, int screenWidth,
                                 int screenHeight);

} // namespace trv
