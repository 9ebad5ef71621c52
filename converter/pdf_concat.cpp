#include "converter/pdf_concat.h"

#include <vector>

#include "converter/pdf_tools.h"
#include "converter/settings.h"
#include "shared/base/cipher.h"
#include "shared/base/codepage.h"
#include "shared/base/install_settings.h"
#include "shared/base/text_search.h"
#include "shared/base/text_split.h"
#include "shared/files/cipher_files.h"
#include "shared/files/fileops.h"
#include "shared/platform/fd_io.h"
#include "shared/platform/paths.h"
#include "shared/runtime/error_report.h"
#include "shared/runtime/log.h"
#include "shared/runtime/ui.h"
#include "shared/session/identity.h"

namespace trv {

namespace {

PdfSecurity g_security;
PdfSecurityWindowFn g_window = nullptr;

constexpr const char* kWindowTitle = "PDFセキュリティ設定";

std::vector<std::string> words_of(const std::string& text) {
    std::vector<std::string> out;
    for (std::string& w : Str_Split2(text, " "))
        if (!w.empty()) out.push_back(std::move(w));
    return out;
}

// A PDF by its extension, compared in upper case ("x.pdf" and "x.PDF2" qualify).
int check_pdf(const std::string& path, std::string& message) {
    if (!File_Exist(path)) {
        message = "not Exist = " + path;
        return kPdfNotPdf;
    }
    PathParts parts = Path_Split(path);
    std::string ext = parts.ext.empty() ? std::string() : parts.ext.substr(1);
    return Str_UCase(ext).rfind("PDF", 0) == 0 ? 0 : kPdfNotPdf;
}

std::string name_of(const std::string& path) { return Path_FileName(path); }

// "<user folder><program name><suffix>": the security record and its cipher size.
std::string user_file(const char* suffix) {
    if (Trv_Folders().root.empty()) Root_Init();
    return Trv_Folders().user + Program_Name() + suffix;
}

int cipher_bits(const std::string& text) { return Lenient_Int(Str_Trim(text, kWhiteSpace)) == 256 ? 256 : 128; }

// Protects `path` in place with the record. The file is opened with the
// master password, so an output protected before with the same record is
// protected anew in one step; `why` says what went wrong otherwise.
bool encrypt_in_place(const std::string& path, std::string& why) {
    const PdfSecurity& s = g_security;
    PdfPermissions perms;
    std::string bad;
    if (!Pdf_ParsePermissions(words_of(s.PdfPermissions), perms, bad)) {
        why = "unknown permission word \"" + bad + "\" in the PDF security record";
        return false;
    }
    PdfStatus st = Pdf_Encrypt(path, path, s.PdfUserPasswd, s.PdfMasterPasswd, perms,
                               s.PdfCipherBits == 256 ? PdfCipher::Aes256 : PdfCipher::Aes128, s.PdfMasterPasswd);
    why = st.error;
    return st.ok;
}

} // namespace

PdfSecurity& Pdf_Security() { return g_security; }

std::string PdfSecurity_Path() {
    return user_file("_PDF.SEC");
}

std::string PdfCipher_Path() {
    return user_file("_PDF.AES");
}

std::string Pdf_PermissionWords(bool print, bool edit) {
    std::string words = print ? "printing" : "";
    if (edit) words += std::string(words.empty() ? "" : " ") + "modify-contents copy modify-annotations";
    return words;
}

void Pdf_PermissionBoxes(const std::string& words, bool& print, bool& edit) {
    print = words.find("printing") != std::string::npos;
    edit = words.find("modify") != std::string::npos;
}

void PdfSecurityWindow_Set(PdfSecurityWindowFn window) { g_window = window; }

bool ShowPdfSecurityWindow(std::string& userPasswd, std::string& masterPasswd, std::string& permissions,
                           int& showPasswd, bool modal, const std::string& title) {
    if (!g_window || !Has_Display()) return true;
    return g_window(userPasswd, masterPasswd, permissions, showPasswd, modal, title);
}

std::string Pdf_Tool() {
    if (!g_security.PdfAngoSoft.empty()) return g_security.PdfAngoSoft;
    if (!Settings().PdfAngoSoft.empty()) return Settings().PdfAngoSoft;
    std::string found = Search_path("ConcatPDF");
    return found.empty() ? Exe_Folder() + "ConcatPDF" : found;
}

int LoadPdfSecurity() {
    std::string text;
    (void)FileLoad_Buf_Ango(text, PdfSecurity_Path(), Cipher_Key());
    std::vector<std::string> lines = text.empty() ? std::vector<std::string>{} : Str_Split2(text, "\r\n");
    PdfSecurity& s = g_security;
    const std::size_t n = lines.size();
    if (n >= 1) s.PdfAngoCheck = Lenient_Int(lines[0]);
    if (n >= 2) s.PdfAngoSoft = lines[1];
    if (n >= 3) s.PdfUserPasswd = lines[2];
    if (n >= 4) s.PdfMasterPasswd = lines[3];
    if (n >= 5) s.PdfPermissions = lines[4];
    if (n >= 6) s.PdfAskEachTime = Lenient_Int(lines[5]);
    if (n >= 7) s.PdfShowPasswd = Lenient_Int(lines[6]);
    if (n >= 8) s.PdfViewer = lines[7];
    if (n >= 9) s.PdfView = Lenient_Int(lines[8]);
    std::string bits;
    if (File_Read_Bytes(PdfCipher_Path(), bits)) s.PdfCipherBits = cipher_bits(bits);
    else if (n >= 10) s.PdfCipherBits = cipher_bits(lines[9]);  // where one version of ours kept it
    // Only a tool the user set up asks for the master password: the built-in
    // default must not interrupt every conversion of a user who never protects.
    if (s.PdfMasterPasswd.empty() && !s.PdfAngoSoft.empty() && File_Exist(s.PdfAngoSoft)) {
        Ui().Notice(kPdfNoMasterMessage, "確認", 3);
        (void)ShowPdfSecurityWindow(s.PdfUserPasswd, s.PdfMasterPasswd, s.PdfPermissions, s.PdfShowPasswd, false,
                                    kWindowTitle);
    }
    return static_cast<int>(n);
}

int SavePdfSecurity() {
    const PdfSecurity& s = g_security;
    const std::vector<std::string> fields = {
        std::to_string(s.PdfAngoCheck), s.PdfAngoSoft,     s.PdfUserPasswd,
        s.PdfMasterPasswd,              s.PdfPermissions,  std::to_string(s.PdfAskEachTime),
        std::to_string(s.PdfShowPasswd), s.PdfViewer,      std::to_string(s.PdfView)};
    std::string text;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        // A line break inside a field would shift every later line on reading.
        if (fields[i].find_first_of("\r\n") != std::string::npos) return 5;
        text += (i ? "\r\n" : "") + fields[i];
    }
    const std::string path = PdfSecurity_Path();
    if (!Dir_Make(Path_Folder(path))) return 76;
    // The record holds passwords: only its owner may read it.
    int e = File_Replace_Atomic(path, Ansi_FromUtf8(Ango_Str_Enc(text, Cipher_Key())), 0600);
    if (!e) e = File_Replace_Atomic(PdfCipher_Path(), s.PdfCipherBits == 256 ? "256" : "128", 0600);
    if (e) VB_Err_Errno(e, path, "SavePdfSecurity " + path, 0);
    return e;
}

int PDF2UnANGO(const std::string& path, std::string& message, int keepLoaded) {
    if (check_pdf(path, message) != 0) return kPdfNotPdf;
    if (keepLoaded != 1) LoadPdfSecurity();
    const PdfSecurity& s = g_security;
    // An unprotected file stays as it is: there is nothing to remove.
    bool encrypted = true;
    if (Pdf_IsEncrypted(path, s.PdfMasterPasswd, encrypted) && !encrypted) return 0;
    PdfStatus st = Pdf_Decrypt(path, path, s.PdfMasterPasswd);
    if (st) return 0;
    Log_Err("PDF2UnANGO: " + st.error);
    message = "解除エラー " + name_of(path);
    VB_Err(kPdfToolFailed, message, "PDF2UnANGO", 0);
    return kPdfToolFailed;
}

int PDF2ANGO(const std::string& path, std::string& message, int ask) {
    if (check_pdf(path, message) != 0) return kPdfNotPdf;
    LoadPdfSecurity();
    PdfSecurity& s = g_security;
    if (ask == 1) s.PdfAskEachTime = 1;
    // A protection the user asks for (the menu) goes on to the window even
    // when none is set up yet: confirming it is what turns protection on.
    // Otherwise "nothing to do" would read as a protected output.
    if (s.PdfAngoCheck <= 0 && ask != 1) return 0;
    if (s.PdfAskEachTime == 1 &&
        !ShowPdfSecurityWindow(s.PdfUserPasswd, s.PdfMasterPasswd, s.PdfPermissions, s.PdfShowPasswd, false,
                               kWindowTitle))
        return 0;
    if (s.PdfAngoCheck <= 0) return 0;
    // Without a master password anybody could lift the protection: such a
    // file only looks protected, so none is written.
    if (s.PdfMasterPasswd.empty()) {
        message = kPdfNoMasterMessage;
        VB_Err(kPdfToolFailed, message, "PDF2ANGO", 0);
        return kPdfToolFailed;
    }
    std::string why;
    if (encrypt_in_place(path, why)) return 0;
    if (!why.empty()) Log_Err("PDF2ANGO: " + why);
    message = "暗号化エラー " + name_of(path);
    VB_Err(kPdfToolFailed, message, "PDF2ANGO", 0);
    return kPdfToolFailed;
}

int PdfConcat(const std::string& target, const std::string& source) {
    if (!File_Exist(target)) return File_Copy_Atomic(source, target) == 0 ? 1 : 0;
    LoadPdfSecurity();
    std::string why;
    if (PdfAppend(target, source, &why)) return 1;
    Log_Err("PdfConcat: " + why);
    return 0;
}

std::string SecureOutput(const std::string& output, const std::function<void(const std::string&)>& status) {
    // The menu takes only names ending in upper-case "PDF" ("x.pdf" is left
    // alone), although PDF2ANGO itself accepts any case.
    if (!File_Exist(output) || output.size() < 3 || output.compare(output.size() - 3, 3, "PDF") != 0) return "";
    auto say = [&](const std::string& text) {
        if (status) status(text);
        return text;
    };
    say("Security SET START");
    // An output protected before with this record's master password is
    // protected anew in one step. A failure leaves the output as it was: never
    // unprotected first and then left so when the new protection fails.
    std::string message;
    const int r = PDF2ANGO(output, message, 1);
    return say(r == 0 ? "Security OK" : "Security NG");
}

} // namespace trv
