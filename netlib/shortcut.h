#pragma once
// Desktop shortcuts: the Linux counterpart of a shell link is a desktop entry.
#include <string>

namespace trv {

inline constexpr const char* kShortcutError = "ショートカット作成エラー";

// The file name a shortcut is written under: a ".lnk" name becomes ".desktop".
[[nodiscard]] std::string Shortcut_Path(const std::string& link_path);
// Writes the entry; on failure tells the user. true when written.
bool Shortcut_Create(const std::string& link_path, const std::string& target, const std::string& args);

} // namespace trv
