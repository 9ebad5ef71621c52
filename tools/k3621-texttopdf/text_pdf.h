#pragma once
// Lays sheets of text out as PDF pages with Pango and Cairo. The fonts are
// embedded with their Unicode maps, so the text of the PDF stays searchable
// and can be copied out (pdftotext reads it back), Japanese included.
#include "tools/k3621-texttopdf/page_setup.h"
#include "tools/k3621-texttopdf/text_pages.h"

#include <functional>
#include <string>
#include <vector>

namespace trv {

// Receives the PDF as it is written; false stops the writing (an error).
using PdfSink = std::function<bool(const unsigned char* data, unsigned int length)>;

struct PdfResult {
    int pages = 0;
    std::string error;  // empty on success
};

// Each sheet starts a page; lines longer than the printable width wrap, and
// lines that do not fit on a page go on to the next. `title` becomes the
// document's title.
[[nodiscard]] PdfResult Text_Pdf(const std::vector<TextSheet>& sheets, const PageSetup& page, const std::string& title,
                                 const PdfSink& sink);

} // namespace trv
