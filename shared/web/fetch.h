#pragma once
// Fetching pages and files and posting forms through libM5102_VC (loaded at
// the first call). Texts are UTF-8; pages and answers arrive in the ANSI code page.
#include <string>
#include <vector>

namespace trv {

// Size of the page buffer: longer pages are cut there.
inline constexpr int kPageBuffer = 64000;
// Separator line of the multipart form body.
inline constexpr const char* kMultipartBoundaryLine = "-----------------------------7d3b2311d05aa";

// True for an address WWW_Get_Body fetches: "HTTP:", "HTTPS:" or "FTP:/" in any case.
[[nodiscard]] bool Web_Address_Ok(const std::string& address);
// The text between "<BODY>" and "</BODY>" (any case) of the fetched page; ""
// for an address that is not http, https or ftp, a failed fetch or a page without both markers.
[[nodiscard]] std::string WWW_Get_Body(const std::string& address);
// The body part of a page text: between "<BODY>" and "</BODY>", else between
// "<!BODY>" and "</BODY>", else "" for a "404 Not Found" page, else the whole text.
[[nodiscard]] std::string Html_Body(const std::string& text);

// The form body C_WWW_POST_MULTI_vb posts (ANSI bytes): one part per field,
// then the file's part when the file exists, then the closing boundary.
// false (after a logged error) when the existing file cannot be read.
[[nodiscard]] bool Multipart_Form_Body(const std::string& file, const std::vector<std::string>& names,
                                       const std::vector<std::string>& values, int count, std::string& body);
// Posts the fields and the file as multipart/form-data; the server's answer
// (at most 255 bytes), "" when the post fails (the failure is logged).
std::string C_WWW_POST_MULTI_vb(const std::string& address, const std::string& file,
                                const std::vector<std::string>& names, const std::vector<std::string>& values,
                                int count);

// Downloads `address` into `file`; nothing for an empty address. Errors are
// ignored: callers check that the file exists. Returns the library's result (-1 when not run).
int Http_Download(const std::string& file, const std::string& address);

} // namespace trv
