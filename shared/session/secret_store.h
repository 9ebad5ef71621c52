#pragma once
// Passwords kept by the desktop's secret service (the session keyring,
// through libsecret) where one runs, instead of enciphered in a settings
// file. The suite's cipher is reversible by design: whoever can read the file
// can read the password. The settings files keep their form either way: the
// password's line holds the enciphered value as always, or, when the service
// keeps the password, the mark kSecretInService (which no enciphered text
// can be: those are letters a to p), and the password is read back from the
// service. Only a marked line makes a program ask the service at all.
#include <cstddef>
#include <optional>
#include <string>

namespace trv {

// A password line's value while the secret service keeps the password.
inline constexpr const char* kSecretInService = "(keyring)";

// Whose password: the workflow board's login or the mail server's.
enum class SecretKind { Board, Mail };

// Whether a secret service runs in this session: its bus name has an owner.
// Nothing is started for the question (no bus, no service: false).
[[nodiscard]] bool Secret_Service_Running();
// Stores the password of `account` (the login or mail user) with the
// service; true when it is kept there.
[[nodiscard]] bool Secret_Save(SecretKind kind, const std::string& account, const std::string& password);
// The stored password; nothing when there is none or no service.
[[nodiscard]] std::optional<std::string> Secret_Find(SecretKind kind, const std::string& account);
// Removes a stored password (nothing to do without a service).
void Secret_Forget(SecretKind kind, const std::string& account);

// Whether a password being saved goes to the service: where one runs, when
// it kept the password before (the file's line, `previous`, is the mark),
// else when the user accepts the offer (asked only with windows; headless
// runs keep the enciphered form).
[[nodiscard]] bool Password_Offer_Service(SecretKind kind, const std::string& password, const std::string& previous);
// The settings file's value for a password: the mark when `in_service` and
// the service took it, else the enciphered text (and any copy in the service
// is dropped, so that the file's value is the only one).
[[nodiscard]] std::string Password_To_File(SecretKind kind, const std::string& account, const std::string& password,
                                           bool in_service);
// The two above in one, for a settings saver: what to write as line `line`
// (from 1) of `file`, whose present line is the `previous` above.
[[nodiscard]] std::string Password_Save(SecretKind kind, const std::string& account, const std::string& password,
                                        const std::string& file, std::size_t line);
// The password a settings file's value stands for: the value deciphered, or
// for the mark the service's password ("" when it has none).
[[nodiscard]] std::string Password_From_File(SecretKind kind, const std::string& account,
                                             const std::string& file_value);

} // namespace trv
