#pragma once
// Settings of the installation that earlier versions had built in: the
// cipher key, the unmask word of the mail settings, server addresses.
// Kept as KEY=VALUE lines in "<root>MANAGE/TRV_INSTALL.ini", then in the
// machine's "/etc/trv/TRV_INSTALL.ini" (TRV_ETC names another folder); an
// environment variable TRV_<KEY> overrides both; the default applies when
// none is set. Running as root, a file is read only when root owns it and
// the folders above it (shared/platform/install_file.h).
#include <string>

namespace trv {

inline constexpr const char* kSetCipherKey = "CIPHER_KEY";        // default "velbor8"
inline constexpr const char* kSetMailUnmask = "MAIL_UNMASK_WORD"; // default "mosqid"
// The converter's printer for users whose settings name none (default "").
inline constexpr const char* kSetOutputPrinter = "OUTPUT_PRINTER";
// "1": the print backend converts jobs of root and system accounts too (default "0").
inline constexpr const char* kSetPrintSystemUsers = "PRINT_SYSTEM_USERS";

[[nodiscard]] std::string Install_Setting(const std::string& key, const std::string& default_value);
// The environment and the machine's file only, never a user's: what a
// process running as root for another user may decide on.
[[nodiscard]] std::string Install_Setting_Machine(const std::string& key, const std::string& default_value);
// The fixed cipher key of settings files and protected files.
[[nodiscard]] std::string Cipher_Key();
// Path of the installation settings file under the root.
[[nodiscard]] std::string Install_Settings_Path();
// Path of the machine's installation settings file.
[[nodiscard]] std::string Install_Settings_System_Path();
// Sets KEY=VALUE in the machine's file (created 0644 when missing, replaced
// atomically). 0 or the error number.
[[nodiscard]] int Install_Setting_Save_System(const std::string& key, const std::string& value);

} // namespace trv
