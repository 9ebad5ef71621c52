#include "converter/pdf_concat.h"

#include <vector>

#include <unistd.h>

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
#include "shared/platform/process.h"
#include "shared/runtime/error_report.h"
#include "shared/runtime/log.h"
#include "shared/runtime/ui.h"
#include "shared/session/identity.h"

namespace trv {

namespace {

PdfSecurity g_security;
PdfSecurityWindowFn g_window = nullptr;

constexpr const char* kNoToolMessage = "暗号設定ソフトウェアが指定されていません";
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

// An outside tool's output in the program folder; the process id keeps two
// converters from sharing one.
std::string temp_output(const std::string& stem, const std::string& ext) {
    return Program_Folder() + stem + std::to_string(::getpid()) + ext;
}

// Puts an outside tool's finished output in the place of `path` (which may
// lie on another file system) through the atomic copy, then drops it.
// 1 done, 0 not; `path` is whole either way.
int replace_with(const std::string& temp, const std::string& path) {
    int ok = File_Copy_Atomic(temp, path) == 0;
    File_Kill(temp);
    return ok;
}

// Runs an outside PDF tool hidden and waits; its success is judged by the file it leaves.
bool run_tool(const std::vector<std::string>& argv, const std::string& output) {
    File_Kill(output);
    ProcessOptions opt;
    opt.stdin_path = "/dev/null";
    ProcessResult r = Process_Run(argv, opt);
    if (!r.started) VB_Err_Errno(r.error, argv[0], "Pdf tool " + argv[0], 0);
    if (File_Size(output) > 0) return true;
    File_Kill(output);
    return false;
}

std::string decrypt_tool(const std::string& concat) {
    std::string folder = Path_Folder(concat);
    folder = folder.empty() ? std::string() : Folder_Slash(folder);
    for (const char* name : {"DecryptPDF", "DecryptPDF.exe", "DecryptPDF.EXE"})
        if (File_Exist(folder + name)) return folder + name;
    return folder + "DecryptPDF";
}

// One protection attempt. True when `path` now holds the protected file;
// otherwise `why` may say what went wrong.
bool encrypt_once(const std::string& path, const std::string& tool, const std::string& ext, std::string& why) {
    const PdfSecurity& s = g_security;
    const std::string bits = s.PdfCipherBits == 256 ? "256" : "128";
    if (Pdf_ToolIsOurs(tool)) {
        PdfPermissions perms;
        std::string bad;
        if (!Pdf_ParsePermissions(words_of(s.PdfPermissions), perms, bad)) {
            why = "unknown permission word \"" + bad + "\" in the PDF security record";
            return false;
        }
        PdfStatus st = Pdf_Encrypt(path, path, s.PdfUserPasswd, s.PdfMasterPasswd, perms,
                                   bits == "256" ? PdfCipher::Aes256 : PdfCipher::Aes128);
        why = st.error;
        return st.ok;
    }
    const std::string out = temp_output("ANGO$$$", ext);
    std::vector<std::string> argv{tool, "/security", bits, s.PdfUserPasswd, s.PdfMasterPasswd};
    for (std::string& w : words_of(s.PdfPermissions)) argv.push_back(std::move(w));
    argv.insert(argv.end(), {"/outfile", out, path});
    return run_tool(argv, out) && replace_with(out, path);
}

} // namespace

PdfSecurity& Pdf_Security() { return g_security; }

std::string PdfSecurity_Path() {
    if (Trv_Folders().root.empty()) Root_Init();
    return Trv_Folders().user + Program_Name() + "_PDF.SEC";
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

bool Pdf_ToolIsOurs(const std::string& tool) {
    std::string name = Str_UCase(Path_FileName(tool));
    return name == "CONCATPDF" || name == "CONCATPDF.EXE";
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
    if (n >= 10) s.PdfCipherBits = Lenient_Int(lines[9]) == 256 ? 256 : 128;
    // Only a tool the user set up asks for the master password: the built-in
    // default must not interrupt every conversion of a user who never protects.
    if (s.PdfMasterPasswd.empty() && !s.PdfAngoSoft.empty() && File_Exist(s.PdfAngoSoft)) {
        Ui().Notice("PDFセキュリティ-MASTER_PASSWDを設定してください", "確認", 3);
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
        std::to_string(s.PdfShowPasswd), s.PdfViewer,      std::to_string(s.PdfView),
        std::to_string(s.PdfCipherBits == 256 ? 256 : 128)};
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
    if (e) VB_Err_Errno(e, path, "SavePdfSecurity " + path, 0);
    return e;
}

int PDF2UnANGO(const std::string& path, std::string& message, int keepLoaded) {
    if (check_pdf(path, message) != 0) return kPdfNotPdf;
    if (keepLoaded != 1) LoadPdfSecurity();
    const std::string concat = Pdf_Tool();
    const PdfSecurity& s = g_security;
    bool ok;
    if (Pdf_ToolIsOurs(concat)) {
        // An unprotected file stays as it is: there is nothing to remove.
        bool encrypted = true;
        if (Pdf_IsEncrypted(path, s.PdfMasterPasswd, encrypted) && !encrypted) return 0;
        PdfStatus st = Pdf_Decrypt(path, path, s.PdfMasterPasswd);
        if (!st) Log_Err("PDF2UnANGO: " + st.error);
        ok = st.ok;
    } else {
        const std::string tool = decrypt_tool(concat);
        if (!File_Exist(tool)) {
            message = kNoToolMessage;
            VB_Err(kPdfNoTool, message, "PDF2UnANGO", -1);
            return kPdfNoTool;
        }
        const std::string out = temp_output("ANGO$$$2", Path_Split(path).ext);
        ok = run_tool({tool, "/password", s.PdfMasterPasswd, path, out}, out) && replace_with(out, path);
    }
    if (ok) return 0;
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
    const std::string tool = Pdf_Tool();
    if (!Pdf_ToolIsOurs(tool) && !File_Exist(tool)) {
        message = kNoToolMessage;
        VB_Err(kPdfNoTool, message, "PDF2ANGO", -1);
        return kPdfNoTool;
    }
    if (s.PdfAskEachTime == 1 &&
        !ShowPdfSecurityWindow(s.PdfUserPasswd, s.PdfMasterPasswd, s.PdfPermissions, s.PdfShowPasswd, false,
                               kWindowTitle))
        return 0;
    if (s.PdfAngoCheck <= 0) return 0;
    const std::string ext = Path_Split(path).ext;
    std::string why;
    for (int attempt = 1; attempt <= 2; ++attempt) {
        why.clear();
        if (encrypt_once(path, tool, ext, why)) return 0;
        // An input that is already protected is unprotected first, then tried once more.
        std::string unused;
        if (attempt == 1 && PDF2UnANGO(path, unused, 1) == 0) continue;
        break;
    }
    if (!why.empty()) Log_Err("PDF2ANGO: " + why);
    message = "暗号化エラー " + name_of(path);
    VB_Err(kPdfToolFailed, message, "PDF2ANGO", 0);
    return kPdfToolFailed;
}

int PdfConcat(const std::string& target, const std::string& source) {
    if (!File_Exist(target)) return File_Copy_Atomic(source, target) == 0 ? 1 : 0;
    LoadPdfSecurity();
    const std::string tool = Pdf_Tool();
    if (Pdf_ToolIsOurs(tool)) {
        std::string why;
        if (PdfAppend(target, source, &why)) return 1;
        Log_Err("PdfConcat: " + why);
        return 0;
    }
    if (!File_Exist(tool)) {
        Msg_Box("ConcatPDFをインストールしてください");
        return 0;
    }
    const std::string out = temp_output("$$" + Program_Name(), ".PDF");
    return run_tool({tool, "/outfile", out, target, source}, out) && replace_with(out, target);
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
    std::string message;
    int r = PDF2ANGO(output, message, 1);
    if (r != 0) {
        r = PDF2UnANGO(output, message, 0);
        if (r == 0) r = PDF2ANGO(output, message, 1);
    }
    return say(r == 0 ? "Security OK" : "Security NG");
}

} // namespace trv
