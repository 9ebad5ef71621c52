#pragma once
// The login side of the SMTP settings: the POP-before-SMTP check and the
// sender argument that carries the SMTP login. Below both the submission
// and the spool, which use them.
#include <string>

namespace trv {

// POP login probe; empty arguments take the settings. 1 on success, 0 on
// failure (logged, and kept as POP_Last_Error).
int POP_Auth_Chk(const std::string& login, const std::string& password, const std::string& server);
[[nodiscard]] const std::string& POP_Last_Error();

// The sender argument for SMTP authentication: "<address>" TAB address ":"
// password of the settings.
[[nodiscard]] std::string Sender_With_Login(const std::string& sender);

} // namespace trv
