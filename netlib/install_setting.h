#pragma once
// The one installation setting this library reads (the CA file for HTTPS).
// The programs keep their installation settings in
// "<root>MANAGE/TRV_INSTALL.ini" as KEY=VALUE lines, root being $TRV_ROOT or
// "~/TRV/"; the environment variable TRV_<KEY> overrides the file. The library
// reads the same file itself, so it needs nothing from the programs.
#include <string>

namespace trv {

// The value of `key`, or `default_value` when neither the environment nor the file sets it.
[[nodiscard]] std::string Net_Install_Setting(const std::string& key, const std::string& default_value);

} // namespace trv
