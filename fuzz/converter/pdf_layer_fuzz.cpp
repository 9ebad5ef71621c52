// A PDF handed to the converter's PDF layer is outside data (a print job, a
// part to join, a file to protect): whatever its bytes, a cut either fails
// and writes nothing, or writes a file that qpdf's own reader opens with
// every page whole. The cut goes to a private temporary folder of its own.
#include "converter/pdf_tools.h"
#include "shared/platform/fd_io.h"

#include <cstdint>
#include <cstdlib>
#include <string>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string folder = [] {
        char templ[] = "/tmp/pdf-layer-fuzz-XXXXXX";
        const char* made = ::mkdtemp(templ);
        if (!made) std::abort();
        return std::string(made) + "/";
    }();
    const std::string in = folder + "in.pdf", out = folder + "out.pdf";
    if (trv::File_Replace_Atomic(in, std::string_view(reinterpret_cast<const char*>(data), size), 0600, false))
        std::abort();
    ::unlink(out.c_str());
    trv::PdfStatus s = trv::Pdf_Extract(in, out, 1, 2);
    const bool written = ::access(out.c_str(), F_OK) == 0;
    if (!s) {
        if (written || s.error.empty()) std::abort();
        return 0;
    }
    try {
        QPDF check;
        check.setSuppressWarnings(true);
        check.processFile(out.c_str());
        auto pages = QPDFPageDocumentHelper(check).getAllPages();
        if (pages.empty() || pages.size() > 2) std::abort();
        for (auto& p : pages)
            if (!p.getObjectHandle().isDictionary()) std::abort();
    } catch (std::exception&) {
        std::abort();  // a cut the layer called done that qpdf cannot read
    }
    return 0;
}
