#pragma once
// The name of a print job, taken from the "%%Title:" line of its PostScript.
// The title is outside data: whatever it holds, the result is a plain file
// name (no folder part, no control bytes) that stays inside the work folder.
#include <string>
#include <string_view>

namespace trv {

// The title's bytes: the text after the first "%%Title:" of `block` up to the
// next line feed, trimmed of spaces and tabs; "" when there is none.
[[nodiscard]] std::string GsTitle_Raw(std::string_view block);

// The title as UTF-8 text: CR and LF removed; "<hex>" decoded to bytes (when
// every pair is valid), "(text)" with its backslash escapes decoded. The bytes
// are read as UTF-8 when they are well-formed UTF-8 holding a multi-byte
// sequence (as Linux applications write them), else as CP932.
[[nodiscard]] std::string GsTitle_Decode(std::string_view raw);

// Bytes as text: UTF-8 when well-formed with a multi-byte sequence, else CP932.
[[nodiscard]] std::string GsTitle_Text(std::string_view bytes);

// The base name of the job's files: the decoded title made a file name
// (FileName_Clean_Last), with "yyyy_mm_dd-" in front when `fileDate` is 1,
// the program's file name when empty, cut to 220 characters (and to 230
// bytes, so that the file names made from it fit Linux's 255-byte limit).
[[nodiscard]] std::string GsTitle_Name(std::string_view block, int fileDate);

} // namespace trv
