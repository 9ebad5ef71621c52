#pragma once
// The converter's PDF layer over libqpdf: open (with or without a password),
// join, cut a page range, protect with passwords and permissions, remove the
// protection. Every output is written to a temporary beside the target and
// renamed over it only when complete, so a failure never leaves a half-written
// or empty file and never touches an existing target. The temporary is
// readable by its owner only; a replaced file keeps its permission bits.
//
// A damaged input whose pages cannot all be read (qpdf recovers the file but
// finds pages that are not pages, or none) is refused: writing it would turn
// a document into a shorter or empty one and report success.
//
// No window and no application library here: the tools in tools/ link this
// layer alone, and the converter uses it in process.
#include <string>
#include <vector>

namespace trv {

// The outcome of one operation: ok, or the reason in plain words.
struct PdfStatus {
    bool ok = true;
    std::string error;
    explicit operator bool() const { return ok; }
    static PdfStatus Fail(std::string why) { return {false, std::move(why)}; }
};

enum class PdfCipher { Aes128, Aes256 };

// What a protected file still allows its user.
struct PdfPermissions {
    bool print = false;     // "printing"
    bool modify = false;    // "modify-contents"
    bool copy = false;      // "copy"
    bool annotate = false;  // "modify-annotations"
};

// Reads permission words (the four above, any order, repeats allowed).
// False with `bad` naming the first word that is none of them.
[[nodiscard]] bool Pdf_ParsePermissions(const std::vector<std::string>& words, PdfPermissions& perms,
                                        std::string& bad);

// One input of a join: a file, optionally cut to pages first..last (1-based,
// inclusive; 0 means "from the first" / "to the end").
struct PdfPart {
    std::string path;
    int first = 0;
    int last = 0;
    std::string password;  // to open a protected input; "" tries the empty password
    bool ranged = false;   // the range was written out ("#0-2" is then an error, not "whole")
};

// "SRC#FIRST-LAST" or "SRC#PAGE" splits into path and range; a text with no
// such suffix, or one naming an existing file as a whole, is a plain path.
[[nodiscard]] PdfPart Pdf_ParsePart(const std::string& text);

// Number of pages, opening with `password`.
[[nodiscard]] PdfStatus Pdf_PageCount(const std::string& path, const std::string& password, int& pages);
// True when the file is protected (open with `password`).
[[nodiscard]] PdfStatus Pdf_IsEncrypted(const std::string& path, const std::string& password, bool& encrypted);

// The pages of `parts` in order, as one PDF at `out`. The first part, when it
// is taken whole, is the base: its document information and outline are
// kept. A range past the last page is cut at the last page; a range starting
// past it, or last < first, is an error.
//
// Pages keep their guard: when an input is protected (say with only an owner
// password, so it opens without one but forbids changes), the result carries
// that input's protection, as Pdf_Decrypt alone removes it. Inputs protected
// in different ways cannot share one result: that join is refused. Only a
// protection whose owner password is empty, which guards nothing, is dropped.
[[nodiscard]] PdfStatus Pdf_Join(const std::string& out, const std::vector<PdfPart>& parts);

// Pages first..last of `in` as a new PDF at `out`.
[[nodiscard]] PdfStatus Pdf_Extract(const std::string& in, const std::string& out, int first, int last,
                                    const std::string& password = {});

// `in` (opened with `password`, which may be its user or owner password)
// written to `out` protected by the given passwords and permissions. The
// owner (master) password must not be empty: with an empty one anybody may
// lift the protection. AES-128 files hold passwords in the PDF's Latin
// character set only (what readers let their users type); a password beyond
// it is refused with a pointer to AES-256, which takes any Unicode text.
[[nodiscard]] PdfStatus Pdf_Encrypt(const std::string& in, const std::string& out, const std::string& userPassword,
                                    const std::string& ownerPassword, const PdfPermissions& perms, PdfCipher cipher,
                                    const std::string& password = {});

// `in` opened with `password` written to `out` without protection.
[[nodiscard]] PdfStatus Pdf_Decrypt(const std::string& in, const std::string& out, const std::string& password);

// Appends the pages of `part` to `target` in place; `part` is left as it is.
// `target` is replaced only by the complete joined file. 1 done, 0 not (the
// reason goes to `error`; both files are as they were).
[[nodiscard]] int PdfAppend(const std::string& target, const std::string& part, std::string* error = nullptr);

// Writes the PDF `in` as `out` with `title` (UTF-8) as its document Title,
// pages, fonts and text untouched (a printed PDF keeps its Unicode maps).
[[nodiscard]] PdfStatus Pdf_CopyTitled(const std::string& in, const std::string& out, const std::string& title);

} // namespace trv
