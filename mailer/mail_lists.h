#pragma once
// The allow list MAIL.OK and the deny list MAIL.NG of the program folder,
// in force when the settings' mail permission option is on. Each list is
// read once and kept until Mail_Lists_Forget (after editing) or until the
// settings are loaded again.
#include <string>

namespace trv {

// 1 when the address may pass the allow list, else 0. "Name <a@b>" is taken
// by its bracketed part. `note` gets the text after "/" of a matching
// "address/note" line, else "".
[[nodiscard]] int Mail_Allow_Chk(const std::string& address, std::string& note);

// 1 when the whole address, its domain ("@domain" or a bare "domain" line)
// is on the deny list, else 0.
[[nodiscard]] int Mail_Deny_Chk(const std::string& address);

// Drops the loaded lists so the next check reads the files again.
void Mail_Lists_Forget();

} // namespace trv
