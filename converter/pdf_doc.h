#pragma once
// PDF documents as a whole: appending the pages of one PDF to another.
#include <string>

namespace trv {

// Appends every page of `part` to the PDF `target`. The new document goes to
// a temporary beside `target` and replaces it only when complete: on any
// failure `target` is as it was. 0 done, else an error code with `why` set.
[[nodiscard]] int Pdf_Append(const std::string& target, const std::string& part, std::string& why);

// Writes the PDF `input` as `output` with `title` (UTF-8) as its Title,
// pages, fonts and text untouched. Replaces `output` only when complete.
// 0 done, else an error code with `why` set.
[[nodiscard]] int Pdf_Copy_Titled(const std::string& input, const std::string& output, const std::string& title,
                                  std::string& why);

} // namespace trv
