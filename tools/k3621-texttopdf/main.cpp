// k3621-texttopdf: the converter printer's filter for text jobs. The print
// server runs it for a text/plain job as
//     k3621-texttopdf job-id user title copies options [file]
// with the text in `file` or on standard input; it writes a PDF of the text
// on standard output, which the server hands on to the k3621 backend. The
// text stays text in the PDF (searchable, Japanese included), in whichever
// of UTF-8, Shift_JIS, EUC-JP or ISO-2022-JP it came.
#include "shared/platform/fd_io.h"
#include "tools/k3621-texttopdf/page_setup.h"
#include "tools/k3621-texttopdf/text_pages.h"
#include "tools/k3621-texttopdf/text_pdf.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

int main(int argc, char** argv) {
    if (argc < 6 || argc > 7) {
        std::fprintf(stderr, "Usage: %s job-id user title copies options [file]\n", argc > 0 ? argv[0] : "k3621-texttopdf");
        return 1;
    }
    std::string bytes;
    if (int e = argc == 7 ? trv::Path_Read_All(argv[6], bytes) : trv::Fd_Read_All(STDIN_FILENO, bytes)) {
        std::fprintf(stderr, "ERROR: the text job cannot be read: %s\n", std::strerror(e));
        return 1;
    }
    // The paper the queue's driver file sets, unless the job names another.
    std::string ppd;
    if (const char* path = std::getenv("PPD"); path && *path) (void)trv::Path_Read_All(path, ppd);
    const trv::PageSetup page = trv::Page_Setup(argv[5], trv::Ppd_Default_PageSize(ppd));

    const trv::DecodedText text = trv::Text_Decode(bytes);
    bytes = std::string();
    std::fprintf(stderr, "DEBUG: text job %s in %s, %zu bytes of UTF-8\n", argv[1], text.charset.c_str(),
                 text.text.size());
    const trv::PdfResult r = trv::Text_Pdf(trv::Text_Sheets(text.text), page, argv[3],
                                           [](const unsigned char* data, unsigned int length) {
                                               return trv::Fd_Write_All(STDOUT_FILENO, data, length) == 0;
                                           });
    if (!r.error.empty()) {
        std::fprintf(stderr, "ERROR: text job %s: %s\n", argv[1], r.error.c_str());
        return 1;
    }
    std::fprintf(stderr, "DEBUG: text job %s: %d page(s)\n", argv[1], r.pages);
    return 0;
}
