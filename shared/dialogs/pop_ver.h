#pragma once
// The about window: the program, the system, the executable's date and size,
// and the maintenance menus.
#include <string>

class QWidget;

namespace trv {

// The read-only text of the window for `message`.
[[nodiscard]] std::string Pop_ver_Text(const std::string& message);
// Shows the window and waits until "戻る". The desktop and start-up menus
// appear only when asked for; the window is centred over `owner` or on the screen.
void Pop_ver(const std::string& message, QWidget* owner, bool desktopMenu, bool startupMenu, bool centre);

} // namespace trv
