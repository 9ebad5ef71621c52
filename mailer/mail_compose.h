#pragma once
// Building an Internet mail (RFC 5322 with MIME) from the sender's fields.
// Header texts that are not plain ASCII become encoded words: ISO-2022-JP
// when the text survives that code page, UTF-8 otherwise, so no character is
// lost. Attachments are Base64 with RFC 2231 file names (and an encoded-word
// name for older readers). Lines end CR LF.
#include <string>
#include <vector>

namespace trv {

struct MailDraft {
    std::string from;               // "Name <a@b>" or "a@b"
    std::vector<std::string> to;    // header recipients
    std::vector<std::string> cc;    // header copies (blind copies never appear)
    std::string subject;
    std::string body;
    std::vector<std::string> attachments; // full paths
};

// The whole message into `out`. 0, or an errno with `error` naming the
// attachment that could not be read.
[[nodiscard]] int Mail_Compose(const MailDraft& draft, std::string& out, std::string& error);

// A header value as encoded words where needed (folded with CR LF + blank).
[[nodiscard]] std::string Mail_Header_Encode(const std::string& text);

// An address text with its display name encoded: "名前 <a@b>" -> "=?..?= <a@b>".
[[nodiscard]] std::string Mail_Address_Encode(const std::string& address);

} // namespace trv
