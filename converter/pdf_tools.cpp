#include "converter/pdf_tools.h"

#include <cerrno>
#include <cstring>
#include <memory>

#include <qpdf/Constants.h>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFExc.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/Pipeline.hh>
#include <qpdf/QPDFAcroFormDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>
#include <qpdf/QUtil.hh>

#include <sys/stat.h>

#include "shared/platform/fd_io.h"

namespace trv {

namespace {

std::string errno_text(int e) { return std::strerror(e); }

// A document and, when it was read into memory, the bytes qpdf parses in
// place; both live until everything taken from the document is written.
struct OpenedPdf {
    std::string bytes;
    std::unique_ptr<QPDF> pdf;
    std::string password;  // the password that opened it ("" when none was needed or given)
};

// Files up to this size are read whole: qpdf then parses from memory instead
// of seeking in the file for every object.
constexpr off_t kReadWholeLimit = off_t{256} << 20;

bool is_ascii(const std::string& s) {
    for (char c : s)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

// Every page of a damaged file that qpdf recovered must still be a page;
// a file without pages is no document either.
PdfStatus check_pages(QPDF& pdf, const std::string& path) {
    std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(pdf).getAllPages();
    if (pages.empty()) return PdfStatus::Fail(path + ": no page can be read (the file is damaged or empty)");
    std::size_t lost = 0;
    for (QPDFPageObjectHelper& page : pages)
        if (!page.getObjectHandle().isDictionary()) ++lost;
    if (lost)
        return PdfStatus::Fail(path + ": damaged: " + std::to_string(lost) + " of its " +
                               std::to_string(pages.size()) + " pages cannot be read");
    return {};
}

PdfStatus open_pdf(OpenedPdf& doc, const std::string& path, const std::string& password) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return PdfStatus::Fail(path + ": " + errno_text(errno));
    if (!S_ISREG(st.st_mode)) return PdfStatus::Fail(path + ": not a file");
    const bool in_memory = st.st_size <= kReadWholeLimit;
    if (in_memory)
        if (int e = Path_Read_All(path, doc.bytes)) return PdfStatus::Fail(path + ": " + errno_text(e));
    // Files of 128-bit protection hold their passwords in the PDF's own Latin
    // character set, which is what a reader's user types: a password given in
    // UTF-8 is tried in that form too.
    std::vector<std::string> tries{password};
    std::string latin;
    if (!is_ascii(password) && QUtil::utf8_to_pdf_doc(password, latin) && latin != password) tries.push_back(latin);
    for (std::size_t i = 0; i < tries.size(); ++i) {
        try {
            doc.pdf = std::make_unique<QPDF>();
            doc.pdf->setSuppressWarnings(true);
            if (in_memory)
                doc.pdf->processMemoryFile(path.c_str(), doc.bytes.data(), doc.bytes.size(), tries[i].c_str());
            else
                doc.pdf->processFile(path.c_str(), tries[i].c_str());
            doc.password = tries[i];
            return check_pages(*doc.pdf, path);
        } catch (QPDFExc& e) {
            if (e.getErrorCode() != qpdf_e_password)
                return PdfStatus::Fail(path + ": not a readable PDF (" + e.getMessageDetail() + ")");
        } catch (std::exception& e) {
            return PdfStatus::Fail(path + ": not a readable PDF (" + e.what() + ")");
        }
    }
    return PdfStatus::Fail(path + ": protected; the password is missing or wrong");
}

// Lifting or replacing a protection is the owner's right: a file opened with
// only its user password (or, protected by an owner password alone, with
// none) may be read, not unprotected.
PdfStatus check_owner(const OpenedPdf& doc, const std::string& path) {
    if (!doc.pdf->isEncrypted() || doc.pdf->ownerPasswordMatched()) return {};
    return PdfStatus::Fail(path + ": protected; only its master (owner) password may remove or change the protection");
}

// Whether what is written from `doc` must carry its protection: any
// protection but one whose owner password is empty (it guards nothing).
bool guarded(const OpenedPdf& doc) {
    return doc.pdf->isEncrypted() && !(doc.pdf->ownerPasswordMatched() && doc.password.empty());
}

// What tells two protections apart: the password checks and the file key's seed.
std::string protection_of(QPDF& pdf) {
    QPDFObjectHandle trailer = pdf.getTrailer();
    QPDFObjectHandle enc = trailer.getKey("/Encrypt");
    QPDFObjectHandle id = trailer.getKey("/ID");
    std::string text = enc.getKey("/O").unparse() + enc.getKey("/U").unparse();
    if (id.isArray() && id.getArrayNItems() > 0) text += id.getArrayItem(0).unparse();
    return text;
}

// The writer's end: bytes gathered into large blocks for Fd_Write_All. The
// writer calls finish() after every object, so finishing does nothing here
// and Flush() after the whole write sends the rest.
class FdSink : public Pipeline {
public:
    explicit FdSink(int fd) : Pipeline("output", nullptr), fd_(fd) { buf_.reserve(kBlock); }
    void write(unsigned char const* data, size_t len) override {
        if (error_) return;
        if (buf_.size() + len > kBlock) {
            if (Flush()) return;
            if (len >= kBlock) {
                error_ = Fd_Write_All(fd_, data, len);
                return;
            }
        }
        buf_.append(reinterpret_cast<const char*>(data), len);
    }
    void finish() override {}
    [[nodiscard]] int Flush() {
        if (!error_ && !buf_.empty()) error_ = Fd_Write_All(fd_, buf_.data(), buf_.size());
        buf_.clear();
        return error_;
    }

private:
    static constexpr std::size_t kBlock = std::size_t{1} << 20;
    int fd_;
    int error_ = 0;
    std::string buf_;
};

// Writes `pdf` to `out` through a private temporary beside it; `setup`
// chooses the protection. The target is replaced only after a complete,
// flushed write, and keeps its permission bits.
template <class Setup>
PdfStatus write_pdf(QPDF& pdf, const std::string& out, Setup setup) {
    AtomicFile file;
    if (int e = file.OpenPrivate(out)) return PdfStatus::Fail(out + ": " + errno_text(e));
    FdSink sink(file.fd());
    try {
        QPDFWriter w(pdf);
        w.setOutputPipeline(&sink);
        setup(w);
        w.write();
    } catch (std::exception& e) {
        return PdfStatus::Fail(out + ": not written (" + std::string(e.what()) + ")");
    }
    if (int e = sink.Flush()) return PdfStatus::Fail(out + ": " + errno_text(e));
    if (int e = file.Commit()) return PdfStatus::Fail(out + ": " + errno_text(e));
    return {};
}

void no_encryption(QPDFWriter& w) { w.setPreserveEncryption(false); }

// `doc` written as it is, its protection kept unless it guards nothing.
PdfStatus write_guarded(OpenedPdf& doc, const std::string& out) {
    const bool keep = guarded(doc);
    return write_pdf(*doc.pdf, out, [keep](QPDFWriter& w) { w.setPreserveEncryption(keep); });
}

std::string range_text(const PdfPart& part) {
    return std::to_string(part.first) + "-" + std::to_string(part.last);
}

// A part's pages as a 0-based half-open range, checked against its length.
PdfStatus page_range(const PdfPart& part, int count, int& from, int& to) {
    int first = part.first > 0 ? part.first : 1;
    int last = part.last > 0 ? part.last : count;
    // A written-out range counts from page 1; a part without one takes 0 as
    // "from the first" / "to the end".
    if ((part.ranged && (part.first < 1 || part.last < 1)) || part.first < 0 || part.last < 0 ||
        (part.last > 0 && part.last < first))
        return PdfStatus::Fail(part.path + ": page range " + range_text(part) +
                               " is not valid; its pages are 1 to " + std::to_string(count));
    if (last > count) last = count;
    if (first > count)
        return PdfStatus::Fail(part.path + ": has " + std::to_string(count) + " pages, no page " +
                               std::to_string(first));
    from = first - 1;
    to = last;
    return {};
}

bool all_digits(const std::string& s) {
    if (s.empty() || s.size() > 9) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

} // namespace

bool Pdf_ParsePermissions(const std::vector<std::string>& words, PdfPermissions& perms, std::string& bad) {
    perms = {};
    for (const std::string& w : words) {
        if (w == "printing") perms.print = true;
        else if (w == "modify-contents") perms.modify = true;
        else if (w == "copy") perms.copy = true;
        else if (w == "modify-annotations") perms.annotate = true;
        else {
            bad = w;
            return false;
        }
    }
    return true;
}

PdfPart Pdf_ParsePart(const std::string& text) {
    PdfPart part;
    part.path = text;
    std::string::size_type hash = text.rfind('#');
    if (hash == std::string::npos || hash == 0) return part;
    struct stat st {};
    if (::stat(text.c_str(), &st) == 0) return part;  // a file whose name holds "#"
    std::string range = text.substr(hash + 1);
    std::string::size_type dash = range.find('-');
    std::string a = range.substr(0, dash);
    std::string b = dash == std::string::npos ? a : range.substr(dash + 1);
    if (!all_digits(a) || !all_digits(b)) return part;
    part.path = text.substr(0, hash);
    part.first = std::stoi(a);
    part.last = std::stoi(b);
    part.ranged = true;
    return part;
}

PdfStatus Pdf_PageCount(const std::string& path, const std::string& password, int& pages) {
    pages = 0;
    OpenedPdf doc;
    if (PdfStatus s = open_pdf(doc, path, password); !s) return s;
    pages = static_cast<int>(QPDFPageDocumentHelper(*doc.pdf).getAllPages().size());
    return {};
}

PdfStatus Pdf_IsEncrypted(const std::string& path, const std::string& password, bool& encrypted) {
    encrypted = false;
    OpenedPdf doc;
    if (PdfStatus s = open_pdf(doc, path, password); !s) return s;
    encrypted = doc.pdf->isEncrypted();
    return {};
}

PdfStatus Pdf_Join(const std::string& out, const std::vector<PdfPart>& parts) {
    if (parts.empty()) return PdfStatus::Fail("no input file");
    std::vector<std::unique_ptr<OpenedPdf>> docs;
    std::vector<std::pair<int, int>> ranges;
    try {
        const OpenedPdf* guard = nullptr;  // the protection the result carries
        std::string guard_path;
        for (const PdfPart& part : parts) {
            docs.push_back(std::make_unique<OpenedPdf>());
            OpenedPdf& doc = *docs.back();
            if (PdfStatus s = open_pdf(doc, part.path, part.password); !s) return s;
            int count = static_cast<int>(QPDFPageDocumentHelper(*doc.pdf).getAllPages().size());
            int from = 0, to = 0;
            if (PdfStatus s = page_range(part, count, from, to); !s) return s;
            ranges.emplace_back(from, to);
            if (!guarded(doc)) continue;
            if (!guard) {
                guard = &doc;
                guard_path = part.path;
            } else if (protection_of(*doc.pdf) != protection_of(*guard->pdf)) {
                return PdfStatus::Fail(part.path + ": protected otherwise than " + guard_path +
                                       "; one result cannot keep both protections (remove one with its "
                                       "master password first)");
            }
        }
        // A whole first part is the base document; otherwise pages go into a new one.
        std::size_t next = 0;
        QPDF* dest;
        std::unique_ptr<QPDF> empty;
        if (!parts[0].ranged && parts[0].first == 0 && parts[0].last == 0) {
            dest = docs[0]->pdf.get();
            next = 1;
        } else {
            empty = std::make_unique<QPDF>();
            empty->emptyPDF();
            dest = empty.get();
        }
        QPDFPageDocumentHelper target(*dest);
        QPDFAcroFormDocumentHelper target_forms(*dest);
        for (std::size_t i = next; i < docs.size(); ++i) {
            QPDF& src = *docs[i]->pdf;
            // Attributes a page inherits from its page tree must travel with it.
            src.pushInheritedAttributesToPage();
            QPDFAcroFormDocumentHelper src_forms(src);
            const bool forms = src_forms.hasAcroForm();
            std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(src).getAllPages();
            for (int p = ranges[i].first; p < ranges[i].second; ++p) {
                QPDFObjectHandle from = pages[static_cast<std::size_t>(p)].getObjectHandle();
                QPDFObjectHandle copy = dest->copyForeignObject(from);
                target.addPage(QPDFPageObjectHelper(copy), false);
                // Form fields of a copied page join the target's form, or they stop working.
                if (forms) target_forms.fixCopiedAnnotations(copy, from, src_forms);
            }
        }
        return write_pdf(*dest, out, [&](QPDFWriter& w) {
            if (!guard) w.setPreserveEncryption(false);
            else if (guard->pdf.get() == dest) w.setPreserveEncryption(true);
            else w.copyEncryptionParameters(*guard->pdf);
        });
    } catch (std::exception& e) {
        return PdfStatus::Fail(std::string("pages cannot be joined (") + e.what() + ")");
    }
}

PdfStatus Pdf_Extract(const std::string& in, const std::string& out, int first, int last,
                      const std::string& password) {
    // Pdf_Join checks the range against the file's pages before it writes anything.
    return Pdf_Join(out, {{in, first, last, password, true}});
}

PdfStatus Pdf_Encrypt(const std::string& in, const std::string& out, const std::string& userPassword,
                      const std::string& ownerPassword, const PdfPermissions& perms, PdfCipher cipher,
                      const std::string& password) {
    if (ownerPassword.empty())
        return PdfStatus::Fail("the master (owner) password is empty: anybody could lift the protection; "
                               "give a master password");
    std::string user = userPassword, owner = ownerPassword;
    if (cipher == PdfCipher::Aes128 &&
        (!QUtil::utf8_to_pdf_doc(userPassword, user) || !QUtil::utf8_to_pdf_doc(ownerPassword, owner)))
        return PdfStatus::Fail("AES-128 takes passwords of Latin characters only (readers cannot enter others); "
                               "use AES-256 (/security 256) for this password");
    OpenedPdf doc;
    if (PdfStatus s = open_pdf(doc, in, password); !s) return s;
    if (PdfStatus s = check_owner(doc, in); !s) return s;
    const qpdf_r3_print_e print = perms.print ? qpdf_r3p_full : qpdf_r3p_none;
    return write_pdf(*doc.pdf, out, [&](QPDFWriter& w) {
        // Accessibility stays allowed: readers for the blind ignore the bit anyway.
        if (cipher == PdfCipher::Aes256)
            w.setR6EncryptionParameters(user.c_str(), owner.c_str(), true, perms.copy, perms.modify, perms.annotate,
                                        perms.annotate, perms.modify, print, true);
        else
            w.setR4EncryptionParametersInsecure(user.c_str(), owner.c_str(), true, perms.copy, perms.modify,
                                                perms.annotate, perms.annotate, perms.modify, print, true, true);
    });
}

PdfStatus Pdf_Decrypt(const std::string& in, const std::string& out, const std::string& password) {
    OpenedPdf doc;
    if (PdfStatus s = open_pdf(doc, in, password); !s) return s;
    if (PdfStatus s = check_owner(doc, in); !s) return s;
    return write_pdf(*doc.pdf, out, no_encryption);
}

int PdfAppend(const std::string& target, const std::string& part, std::string* error) {
    PdfStatus s = Pdf_Join(target, {PdfPart{target, 0, 0, {}}, PdfPart{part, 0, 0, {}}});
    if (error) *error = s.error;
    return s ? 1 : 0;
}

PdfStatus Pdf_CopyTitled(const std::string& in, const std::string& out, const std::string& title) {
    OpenedPdf doc;
    if (PdfStatus s = open_pdf(doc, in, {}); !s) return s;
    try {
        QPDFObjectHandle trailer = doc.pdf->getTrailer();
        QPDFObjectHandle info = trailer.getKey("/Info");
        if (!info.isDictionary()) {
            info = doc.pdf->makeIndirectObject(QPDFObjectHandle::newDictionary());
            trailer.replaceKey("/Info", info);
        }
        if (!title.empty()) info.replaceKey("/Title", QPDFObjectHandle::newUnicodeString(title));
    } catch (std::exception& e) {
        return PdfStatus::Fail(in + ": not a readable PDF (" + e.what() + ")");
    }
    return write_guarded(doc, out);
}

} // namespace trv
