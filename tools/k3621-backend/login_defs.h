#pragma once
// Which accounts the print backend converts for, and with which umask, as
// the machine's /etc/login.defs defines its ordinary users.
#include <string>
#include <string_view>
#include <sys/types.h>

namespace trv {

struct LoginDefs {
    uid_t uid_min = 1000;   // UID_MIN
    uid_t uid_max = 60000;  // UID_MAX
    mode_t umask = 022;     // UMASK
};

// Reads UID_MIN, UID_MAX and UMASK from the text of login.defs; a missing or
// unreadable value keeps its default.
[[nodiscard]] LoginDefs LoginDefs_Parse(std::string_view text);

// LoginDefs_Parse of the file; the defaults when it cannot be read.
[[nodiscard]] LoginDefs LoginDefs_Load(const std::string& path = "/etc/login.defs");

// True for an ordinary user's account: a uid from UID_MIN to UID_MAX. Root,
// system accounts and "nobody" (65534) lie outside.
[[nodiscard]] bool Ordinary_User(uid_t uid, const LoginDefs& defs);

} // namespace trv
