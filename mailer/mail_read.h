#pragma once
// Reading a stored Internet mail (RFC 5322 with MIME) into "Key: value"
// entries, with its attachments written into a folder.
#include <optional>
#include <string>
#include <vector>

namespace trv {

// Parses the mail file. `headers` lists the wanted header names, each
// followed by ":" ("subject:from:date:to:cc:bcc:"); each present one gives an
// entry with its name capitalised ("Subject: ...", decoded to UTF-8; address
// lists as "Name <a@b>, c@d"). Then "Body: " and the first text part, decoded,
// and one "File: <path>" per attachment written into `folder`.
//
// Attachment names from the mail are reduced to a plain file name (no folder
// part, no "..", no control characters), so nothing is written outside
// `folder`; two attachments of one name get distinct files. Nothing when the
// file cannot be read or holds no mail.
[[nodiscard]] std::optional<std::vector<std::string>> ReadMail(const std::string& path, const std::string& headers,
                                                              const std::string& folder);

// The same over mail bytes in memory.
[[nodiscard]] std::optional<std::vector<std::string>> ReadMail_Bytes(const std::string& bytes,
                                                                    const std::string& headers,
                                                                    const std::string& folder);

// The file name an attachment name from a mail may take inside a folder.
[[nodiscard]] std::string Mail_Safe_FileName(const std::string& name);

} // namespace trv
