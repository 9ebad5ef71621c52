#pragma once
// Addresses of the download and support servers, the banner text and the
// user's groups. Server host names are installation settings
// (<root>MANAGE/TRV_INSTALL.ini or TRV_<KEY>), empty unless configured.
#include <string>

namespace trv {

inline constexpr const char* kSetDownloadHost1 = "DOWNLOAD_HOST_1";
inline constexpr const char* kSetDownloadHost2 = "DOWNLOAD_HOST_2";
inline constexpr const char* kSetSupportHost1 = "SUPPORT_HOST_1";
inline constexpr const char* kSetSupportHost2 = "SUPPORT_HOST_2";
inline constexpr const char* kSetSupportHost3 = "SUPPORT_HOST_3";

// Library-level settings the programs may change at run time.
void Download_Server_Set(const std::string& base); // "" = use the built-in address
void Title_Set(const std::string& banner);         // "" = the standard banner
void Group_List_Set(const std::string& groups);    // comma-separated

// The download server's base address: the setting above when not empty, else
// "http://<DOWNLOAD_HOST_1>/exe/" (DOWNLOAD_HOST_2 when the first is not
// configured); "" when neither is.
[[nodiscard]] std::string Download_Base();
// A support server's base address "http://<host>/": mode 0 prefers the first
// host, mode 1 the second, each falling back to the other and then to the third.
[[nodiscard]] std::string Support_Base(int mode);
// The banner text.
[[nodiscard]] std::string Title_Get();
// Whether one of the comma-separated names is among the user's groups (case ignored).
[[nodiscard]] bool Q_InGroup(const std::string& names);

} // namespace trv
