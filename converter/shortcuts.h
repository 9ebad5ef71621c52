#pragma once
// The two ways documents reach the converter from the desktop: an "Open With"
// entry (the file manager's Send To) and a desktop icon. Both are desktop
// entries written through the network library's CreateShortCut.
#include <string>

namespace trv {

// The entry's name part from the main window's caption: the part before the
// first "-" (trimmed), the program's name taken out, the part before the
// first "/". "K3621 TIF PDF" gives " TIF PDF".
[[nodiscard]] std::string SendTo_Name(const std::string& windowCaption);
// "<applications folder><program>_<name>.desktop".
[[nodiscard]] std::string SendTo_LinkPath(const std::string& windowCaption);
// The button's caption: "削除" when the entry exists, else "登録".
[[nodiscard]] std::string SendTo_ButtonCaption(const std::string& windowCaption);

// The button "登録"/"削除": asks, then writes or removes the entry and turns
// the caption over. 1 when the user said Yes.
int RegisterSendTo(std::string& buttonCaption, const std::string& windowCaption);

// "<desktop folder><program>.desktop".
[[nodiscard]] std::string DesktopIcon_Path();
// Asks, then writes a desktop icon that starts the converter. 1 written.
int CreateDesktopIcon();

} // namespace trv
