#pragma once
// Helpers every window uses: placement, list selection, twips and the
// remembered place of a window.
#include <string>

#include "shared/runtime/ui.h"

class QComboBox;
class QLineEdit;
class QStatusBar;
class QWidget;

namespace trv {

// Twips (1440 per inch) at the screen's logical resolution, and back.
[[nodiscard]] int Twips_ToPixels(const QWidget* w, int twips);
[[nodiscard]] int Pixels_ToTwips(const QWidget* w, int pixels);

// Both place a window by the size it shows with (one not shown yet is laid
// out first) and keep it whole on the screen; a minimised or maximised
// window stays where it is.
// Centres a window on the screen of its owner (its parent's window), else on its own.
void Form_Center(QWidget* w);
// Centres a window over `owner`, else (no owner shown) as Form_Center; nothing
// while the owner is minimised.
void Form_Place(QWidget* w, const QWidget* owner);

// Shows `text` on a window's status line whole: a line longer than the bar
// widens its window (fixed-size ones too) as far as the screen allows,
// keeping the window whole on the screen; what still does not fit is
// shortened in the middle, with the whole text as the bar's tool tip.
void Status_Show(QStatusBar* bar, const std::string& text);

// The buttons of a box that only tells (a wrong password, a missing ID, a
// shortcut made): the mail sender says it with OK; the converter asks Yes/No
// and reads neither answer. Each program keeps the box its users know.
[[nodiscard]] Buttons Notice_Buttons();

// Selects the entry equal to `text`, else the first; an editable list also
// takes the text.
void Combo_Select(QComboBox* c, const std::string& text);
// Selects the whole text of a box.
void Text_SelectAll(QLineEdit* box);

// "<user folder><program file name>.win".
[[nodiscard]] std::string Place_DefaultPath();
// Restores a window's place from `path` (Place_Fit); false when none stored.
bool Place_Restore(QWidget* w, const std::string& path, bool sizeable);
// Stores it; nothing while the window is minimised.
void Place_Save(const QWidget* w, const std::string& path);

} // namespace trv

class QToolButton;
namespace trv {
// The input-mode label of a text box: "漢" (kana-kanji conversion) or "ANK"
// (direct input); a click switches the mode.
QToolButton* Ime_Label(QWidget* parent, QWidget* box, bool kanji);
} // namespace trv
