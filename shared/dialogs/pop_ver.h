#pragma once
// The about window: the program, the system, the executable's date and size,
// and the maintenance menus.
#include <string>
#include <vector>

class QWidget;

namespace trv {

// The read-only text of the window for `message`.
[[nodiscard]] std::string Pop_ver_Text(const std::string& message);
// "exe 更新": downloads the suite's release package from the download
// server, checks its published digest, asks, and hands it to the package
// manager; then the program restarts. 1 installed (and restarting), 0 not.
int Pop_ver_Update();

// Starts `exe` once this program has ended, with this program's arguments,
// and ends this one. Replaceable (nullptr: the real one).
using Restarter = void (*)(const std::string& exe);
void Pop_ver_Restarter_Set(Restarter restarter);

// "【ﾃﾞｽｸﾄｯﾌﾟ】": asks, then writes the desktop icon of this program. The
// converter asks Yes (the icon starts it with `commandLine`, its arguments
// now) / No (without arguments) / Cancel; the mail sender asks Yes/No and
// makes it without arguments. 1 made.
int Pop_ver_Desktop(const std::vector<std::string>& commandLine);
// "【ｱﾌﾟﾘｹｰｼｮﾝ削除】": offers to delete the start-up and desktop entries, then
// opens the desktop's software centre (which ends the program).
void Pop_ver_Remove();

// Shows the window and waits until "戻る". The mail sender's window has no "exe 更新". The desktop and start-up menus
// appear only when asked for; the window is centred over `owner` or on the screen.
void Pop_ver(const std::string& message, QWidget* owner, bool desktopMenu, bool startupMenu, bool centre);

} // namespace trv
