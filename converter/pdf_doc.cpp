#include "converter/pdf_doc.h"

#include "shared/platform/fd_io.h"

#include <cerrno>
#include <cstring>
#include <exception>
// JSON first: QPDF.hh holds a vector of it, which clang wants complete.
#include <qpdf/JSON.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

namespace trv {

namespace {

// Runs `make` on a fresh document and writes it to a temporary beside
// `output`, which it replaces only when complete. 0 done, else an error code
// with `why` set.
template <class Make>
int write_replacing(const std::string& output, std::string& why, Make make) {
    AtomicFile out;
    if (int e = out.Open(output)) {
        why = std::strerror(e);
        return e;
    }
    try {
        QPDF doc;
        make(doc);
        QPDFWriter w(doc, out.temp_path().c_str());
        w.write();
    } catch (const std::exception& e) {
        why = e.what();
        return EIO;
    }
    if (int e = out.Commit()) {
        why = std::strerror(e);
        return e;
    }
    return 0;
}

} // namespace

int Pdf_Append(const std::string& target, const std::string& part, std::string& why) {
    // The appended pages refer to objects of `more`, which must live until written.
    QPDF more;
    return write_replacing(target, why, [&](QPDF& doc) {
        doc.processFile(target.c_str());
        more.processFile(part.c_str());
        QPDFPageDocumentHelper pages(doc);
        for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(more).getAllPages()) pages.addPage(page, false);
    });
}

int Pdf_Copy_Titled(const std::string& input, const std::string& output, const std::string& title,
                    std::string& why) {
    return write_replacing(output, why, [&](QPDF& doc) {
        doc.processFile(input.c_str());
        QPDFObjectHandle trailer = doc.getTrailer();
        QPDFObjectHandle info = trailer.getKey("/Info");
        if (!info.isDictionary()) {
            info = doc.makeIndirectObject(QPDFObjectHandle::newDictionary());
            trailer.replaceKey("/Info", info);
        }
        if (!title.empty()) info.replaceKey("/Title", QPDFObjectHandle::newUnicodeString(title));
    });
}

} // namespace trv
