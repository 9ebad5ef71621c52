#pragma once
// Settings of the installation that the classic programs had built in: the
// cipher key, the unmask word of the mail settings, server addresses.
// Kept in "<root>MANAGE/TRV_INSTALL.ini" as KEY=VALUE lines; an environment
// variable TRV_<KEY> overrides the file; the default applies when neither is set.
#include <string>

namespace trv {

inline constexpr const char* kSetCipherKey = "CIPHER_KEY";        // default "velbor8"
inline constexpr const char* kSetMailUnmask = "MAIL_UNMASK_WORD"; // default "mosqid"

[[nodiscard]] std::string Install_Setting(const std::string& key, const std::string& default_value);
// The fixed cipher key of settings files and protected files.
[[nodiscard]] std::string Cipher_Key();
// Path of the installation settings file.
[[nodiscard]] std::string Install_Settings_Path();

} // namespace trv
