#pragma once
// Protecting, unprotecting and joining the converter's PDF outputs, with the
// user's PDF security record "<user folder><program>_PDF.SEC" (enciphered,
// nine fields one a line, mode 0600 since it holds passwords) and the cipher
// chosen in the security window, kept beside it in "<program>_PDF.AES" so
// the record stays the nine lines every installation reads.
//
// The work is always done in process through the PDF layer, whatever program
// PdfAngoSoft names (it is kept as the user set it: it decides whether the
// security menus are shown), so no password is ever put on a command line
// where other users could read it, and no temporary goes anywhere but beside
// the file it replaces.
//
// Results of PDF2ANGO and PDF2UnANGO: 0 done (or nothing to do), -1 not a PDF
// or missing, 88 failed (logged; an empty master password is such a failure).
#include <functional>
#include <string>

namespace trv {

inline constexpr int kPdfNotPdf = -1;
inline constexpr int kPdfToolFailed = 88;

// The message of a protection asked for without a master password.
inline constexpr const char* kPdfNoMasterMessage = "PDFセキュリティ-MASTER_PASSWDを設定してください";

struct PdfSecurity {
    int PdfAngoCheck = 0;          // 1: outputs are to be protected
    std::string PdfAngoSoft;       // the PDF tool ("" = our ConcatPDF)
    std::string PdfUserPasswd;
    std::string PdfMasterPasswd;
    std::string PdfPermissions;    // "printing modify-contents copy modify-annotations" or part of it
    int PdfAskEachTime = 0;        // 1: show the security window before each protection
    int PdfShowPasswd = 0;         // 1: the window shows the passwords in clear
    std::string PdfViewer;
    int PdfView = 0;
    int PdfCipherBits = 128;       // 128 (AES-128) or 256 (AES-256); kept in PdfCipher_Path(), not the record
};

// The record of this process.
[[nodiscard]] PdfSecurity& Pdf_Security();
[[nodiscard]] std::string PdfSecurity_Path();
// "<user folder><program>_PDF.AES": "128" or "256".
[[nodiscard]] std::string PdfCipher_Path();

// Reads the record (a missing file leaves the defaults) and the cipher (a
// record of ten lines, as one version of ours wrote, gives it when the
// cipher file is missing). When the stored tool exists but no master
// password is set, asks the user to set one (notice and security window).
// Returns the number of lines read.
int LoadPdfSecurity();
// Writes the nine lines of the record, enciphered, and the cipher file, both
// mode 0600, each replaced atomically. 0 or the error number.
[[nodiscard]] int SavePdfSecurity();

// The permission words of the two boxes "印刷可" and "編集可".
[[nodiscard]] std::string Pdf_PermissionWords(bool print, bool edit);
// The boxes back from a stored text.
void Pdf_PermissionBoxes(const std::string& words, bool& print, bool& edit);

// The security window, installed by the windows module. It edits the four
// values in place and returns true when confirmed ("設定 OK").
using PdfSecurityWindowFn = bool (*)(std::string& userPasswd, std::string& masterPasswd, std::string& permissions,
                                     int& showPasswd, bool modal, const std::string& title);
void PdfSecurityWindow_Set(PdfSecurityWindowFn window);
// Shows it; without windows (headless, or none installed) the values stay and
// the answer is "confirmed", so a protection asked for still happens.
bool ShowPdfSecurityWindow(std::string& userPasswd, std::string& masterPasswd, std::string& permissions,
                           int& showPasswd, bool modal, const std::string& title);

// The PDF tool the user set up: PdfAngoSoft of the record, else of the
// settings, else our installed ConcatPDF. It only decides whether the
// security menus are shown; the work itself never runs it.
[[nodiscard]] std::string Pdf_Tool();

// Protects the PDF at `path` in place with the record's passwords and
// permissions; `ask` 1 shows the security window first. Without a master
// password nothing is protected: `message` is kPdfNoMasterMessage and the
// result 88.
[[nodiscard]] int PDF2ANGO(const std::string& path, std::string& message, int ask);
// Removes the protection in place with the master password (only the owner
// may); `keepLoaded` 1 uses the record as it is in memory.
[[nodiscard]] int PDF2UnANGO(const std::string& path, std::string& message, int keepLoaded);
// Appends `source` to `target` (a missing target becomes a copy of the
// source). 1 done, 0 not; both files stay whole on failure.
int PdfConcat(const std::string& target, const std::string& source);

// The menu "セキュリティ": protects an existing output whose name ends in
// "PDF" (one protected before with the record's master password is protected
// anew; on failure the output stays as it was). `status` receives
// "Security SET START", then "Security OK" or "Security NG"; returns the last
// status text ("" when the output does not qualify).
std::string SecureOutput(const std::string& output, const std::function<void(const std::string&)>& status = {});

} // namespace trv
