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

// True when CUPS gave no title of its own: empty, or its name for a job
// without one ("Untitled", "(stdin)").
[[nodiscard]] bool GsTitle_Placeholder(std::string_view cupsTitle);

// The job's title as UTF-8 text: the title CUPS gives the job (the
// application's document name or `lp -t`), else the decoded "%%Title:" of
// the first block.
[[nodiscard]] std::string GsTitle_Pick(std::string_view block, std::string_view cupsTitle);

// The base name of the job's files: the title (GsTitle_Pick) made a file name
// (FileName_Clean_Last), with "yyyy_mm_dd-" in front when `fileDate` is 1,
// the program's file name when empty or made only of dots, cut to 220
// characters (and to 230 bytes, so that the file names made from it fit
// Linux's 255-byte limit).
[[nodiscard]] std::string GsTitle_Name(std::string_view block, int fileDate, std::string_view cupsTitle = {});

// The interpreter's instruction that sets the PDF's Title to `title` (UTF-8),
// as a UTF-16 text string.
[[nodiscard]] std::string GsTitle_Pdfmark(std::string_view title);

} // namespace trv
