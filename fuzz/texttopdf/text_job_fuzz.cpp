// A text job and its options are outside data. Whatever their bytes: the
// decoded text is valid UTF-8; the sheets hold at least one sheet of valid
// UTF-8 lines without control characters; the page has room to print on;
// and a small job lays out into a PDF of at least one page per sheet.
#include "shared/codepage.h"
#include "tools/k3621-texttopdf/page_setup.h"
#include "tools/k3621-texttopdf/text_pages.h"
#include "tools/k3621-texttopdf/text_pdf.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const trv::DecodedText d = trv::Text_Decode(bytes);
    if (!trv::U8_Valid(d.text)) std::abort();
    const std::vector<trv::TextSheet> sheets = trv::Text_Sheets(d.text);
    if (sheets.empty()) std::abort();
    for (const trv::TextSheet& sheet : sheets)
        for (const std::string& line : sheet) {
            if (!trv::U8_Valid(line)) std::abort();
            for (unsigned char c : line)
                if (c < 0x20 || c == 0x7F) std::abort();
        }
    const trv::PageSetup page = trv::Page_Setup(bytes, bytes);
    if (!(page.width - page.left - page.right >= 72) || !(page.height - page.top - page.bottom >= 72) ||
        !(page.line_pitch > 0))
        std::abort();
    if (size <= 2048) {
        trv::PdfResult r = trv::Text_Pdf(sheets, trv::PageSetup{}, d.text, [](const unsigned char*, unsigned) {
            return true;
        });
        if (!r.error.empty() || r.pages < static_cast<int>(sheets.size())) std::abort();
    }
    return 0;
}
