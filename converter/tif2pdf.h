#pragma once
// A TIFF wrapped into a PDF of page images (Debian's tiff2pdf).
#include <string>

namespace trv {

// Runs `tiff2pdf -o <pdf> <tiff>` and waits. 1 when a non-empty PDF was written.
int TIF2PDF(const std::string& tiffPath, const std::string& pdfPath);

} // namespace trv
