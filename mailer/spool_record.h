#pragma once
// One record of the error spool as text: "<TAG>value</TAG>" lines, CR LF,
// in CP932 so that stored records and other readers of them keep working.
//
// Nothing is lost on the way through the record:
//   - a character that CP932 cannot hold (or would not give back unchanged)
//     is written as "&#xHEX;";
//   - text that would read as one of the record's own tags ("<FILE>",
//     "</MESSAGE>", any case) has its "<" written as "&lt;";
//   - a "&" that would start one of these forms ("&lt;", "&amp;", "&#x") is
//     written as "&amp;".
// Everything else stands as it is, so an ordinary record reads the same as
// one written before these forms existed.
#include <string>
#include <vector>

namespace trv {

struct SpoolRecord {
    std::string error;   // ERR_MSG
    std::string server;  // SMTP_SERVER: host TAB port
    std::string to;      // TO: the recipients argument
    std::string from;    // FROM: the sender, never a login or password
    std::string subject; // SUBJECT
    std::string message; // MESSAGE
    std::vector<std::string> files; // FILE: spooled names "NNNNNNNN-name", "/"-separated
    // NAMES: the attachments' own names, in the order of `files`; written only
    // when some own name is not what the spooled name gives back.
    std::vector<std::string> names;
    // RCPT: envelope addresses still to be served, written once a server
    // took the mail for the others; empty means every recipient.
    std::vector<std::string> rcpt;
    int tries = 1;       // TRY
};

// The record's text (UTF-8 in, CP932 bytes out) and back. Parsing never
// fails: a missing tag gives an empty value.
[[nodiscard]] std::string Spool_Record_Bytes(const SpoolRecord& r);
[[nodiscard]] SpoolRecord Spool_Record_Parse(const std::string& bytes);

// The lossless forms above, on one value.
[[nodiscard]] std::string Spool_Escape(const std::string& text);
[[nodiscard]] std::string Spool_Unescape(const std::string& text);

// The spooled name of an attachment of record `number`: number, "-", name
// and extension; an extension-less name ends in "." ("NNNNNNNN-README.").
[[nodiscard]] std::string Spool_Item_Name(const std::string& number, const std::string& own_name);
// The own name a spooled name gives back: the text after its first "-",
// without the "." that marked a name without extension.
[[nodiscard]] std::string Spool_Item_Own_Name(const std::string& item);

} // namespace trv
