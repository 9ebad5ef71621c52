#pragma once
// Reading and writing text files in the Japanese charsets, HTML files, and
// small file helpers. Errors other than a missing file are reported through
// VB_Err with the operation's name as where-text: Retry repeats the step,
// Ignore goes on, Abort leaves the operation.
#include <string>

namespace trv {

// Loaders: `text` gets the file's text; empty when the file is missing.
// Return 1 when the file was read, else 0.
int Load_SJIS(std::string& text, const std::string& path);  // CP932
int Load_UTF(std::string& text, const std::string& path);   // UTF-8, bad bytes dropped
int Load_Euc(std::string& text, const std::string& path);   // EUC-JP, byte-level route
int Load_Jis(std::string& text, const std::string& path);   // ISO-2022-JP, byte-level route

// Savers: the text in that charset replaces the file (written whole through a
// temporary file, so a failed save leaves the old file); text that gives no
// bytes removes the file. Return 1 when done, else 0.
int Save_SJIS(const std::string& text, const std::string& path);  // CP932
int Save_UTF(const std::string& text, const std::string& path);   // UTF-8, no byte-order mark
int Save_EUC(const std::string& text, const std::string& path);   // CP932, then byte-level to EUC
int Save_JIS(const std::string& text, const std::string& path);   // code page 50221

// Reads an HTML (or any text) file in the charset it names, else the one its
// bytes suggest. The charset used is written to `charset` and returned.
std::string Load_Html(std::string& text, const std::string& path, std::string& charset);
// Writes in `charset`; empty: the charset the text names (default "SJIS"),
// written back; an unknown name becomes "SJIS".
void Save_Html(const std::string& text, const std::string& path, std::string& charset);

// Save_Type_Chk of the file's text with default "SJIS"; empty when the file is missing.
[[nodiscard]] std::string File_Type_Chk(const std::string& path);

// An HTML file reduced to plain text (tags, entities, "{...}" spans and blank
// lines removed, lines trimmed, joined with CR LF), with its <TITLE> and the
// <!SUBJECT=...>, <!KEYWORD=...>, <!URL=...> markers.
void Load_Html2Text(const std::string& path, std::string& title, std::string& subject, std::string& keyword,
                    std::string& text, std::string& address);

// The whole file as bytes; empty for an empty or missing file.
[[nodiscard]] std::string File_Read_All(const std::string& path);
// Deletes the file (errors ignored) and opens it anew for writing raw bytes.
// Returns a file descriptor that the caller closes, or -1 (reported).
[[nodiscard]] int File_New(const std::string& path);
// A new, empty, uniquely named file "WKT..." in the temporary folder ($TMPDIR,
// else /tmp); its path, or "" (reported) when none could be made.
[[nodiscard]] std::string Temp_File_Get();

} // namespace trv
