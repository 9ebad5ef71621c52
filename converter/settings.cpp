#include "converter/settings.h"

#include "shared/base/cipher.h"
#include "shared/base/codepage.h"
#include "shared/base/errmap.h"
#include "shared/base/install_settings.h"
#include "shared/base/text_search.h"
#include "shared/files/fileops.h"
#include "shared/platform/files.h"
#include "shared/platform/paths.h"
#include "shared/runtime/error_report.h"
#include "shared/session/identity.h"
#include "shared/session/secret_store.h"

#include <climits>
#include <vector>

namespace trv {

// The workflow board has one address per installation, shared with the identity form.
std::string Default_WfCgi() { return Wf_Default_Url(); }

// A function-local static: one record per process, built on the first call and shared by every
// caller that keeps the reference.
ConverterSettings& Settings() {
    static ConverterSettings s;
    return s;
}

std::string Settings_Path(const std::string& userFolder) {
    return Folder_Slash(userFolder) + Program_Name() + ".ini";
}

// Skips leading spaces and tabs, takes one sign, then reads digits up to the first other
// character, so " -42x" gives -42 and "abc" gives 0. The value is checked after each digit, so
// anything above INT_MAX, "-2147483648" included, reads as 0 instead of wrapping.
int Lenient_Int(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    bool neg = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) neg = text[i++] == '-';
    long long v = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        v = v * 10 + (text[i] - '0');
        if (v > INT_MAX) return 0;  // out of range reads as no number
    }
    return static_cast<int>(neg ? -v : v);
}

int LoadSettings(ConverterSettings& s, const std::string& path) {
    std::string bytes;
    // A missing or unreadable file still gets the two defaults below, so callers never see an
    // empty board address or name.
    if (!File_Exist(path) || !File_Read_Bytes(path, bytes)) {
        if (Str_Trim(s.WfCgi, kWhiteSpace).empty()) s.WfCgi = Default_WfCgi();
        if (Str_Trim(s.BbsName, kWhiteSpace).empty()) s.BbsName = "AAA";
        return 0;
    }
    std::vector<std::string> lines = Text_Lines(bytes);
    // Line numbers are 1-based. A line past the file's end leaves its field as it was, so a
    // shorter file keeps the record's values for the fields it lacks.
    auto text = [&](std::size_t n, std::string& field) {
        if (n <= lines.size()) field = Ansi_ToUtf8(lines[n - 1]);
    };
    auto number = [&](std::size_t n, int& field) {
        if (n <= lines.size()) field = Lenient_Int(lines[n - 1]);
    };
    text(1, s.WorkFolder);
    text(2, s.NameMode);
    text(3, s.OutputFormat);
    text(4, s.Compression);
    text(5, s.Resolution);
    text(6, s.ColorMode);
    text(7, s.OutputPrinter);
    number(8, s.AutoConvert);
    number(9, s.PdfView);
    text(10, s.NameFep);
    text(11, s.MailTo);
    number(12, s.MailToCheck);
    text(13, s.SaveFolder);
    number(14, s.FileDate);
    text(15, s.PdfAngoSoft);
    text(16, s.WfCgi);
    text(17, s.WfUser);
    if (lines.size() >= 18) s.WfPasswd = Password_From_File(SecretKind::Board, s.WfUser, lines[17]);
    text(19, s.BbsType);
    text(20, s.BbsId);
    text(21, s.BbsPosition);
    text(22, s.Reserved22);
    number(23, s.WfMain);
    text(24, s.BbsName);
    if (Str_Trim(s.WfCgi, kWhiteSpace).empty()) s.WfCgi = Default_WfCgi();
    if (Str_Trim(s.BbsName, kWhiteSpace).empty()) s.BbsName = "AAA";
    return 1;
}

int SaveSettings(const ConverterSettings& s, const std::string& path) {
    const std::vector<std::string> fields{
        s.WorkFolder, s.NameMode, s.OutputFormat, s.Compression, s.Resolution, s.ColorMode, s.OutputPrinter,
        std::to_string(s.AutoConvert), std::to_string(s.PdfView), s.NameFep, s.MailTo,
        std::to_string(s.MailToCheck), s.SaveFolder, std::to_string(s.FileDate), s.PdfAngoSoft, s.WfCgi,
        s.WfUser, Password_Save(SecretKind::Board, s.WfUser, s.WfPasswd, path, 18), s.BbsType, s.BbsId, s.BbsPosition, s.Reserved22,
        std::to_string(s.WfMain), s.BbsName};
    std::string out;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        // A line break inside a value would shift every later line.
        if (fields[i].find_first_of("\r\n") != std::string::npos) {
            VB_Err(kErrProcCall, "line break in settings line " + std::to_string(i + 1), "SaveSettings " + path, 0);
            return kErrProcCall;
        }
        out += i == 17 ? fields[i] : Ansi_FromUtf8(fields[i]);
        if (i + 1 < fields.size()) out += "\r\n";
    }
    int rc = File_Write_All(path, out);
    if (rc != 0) VB_Err(rc, Err_Description(rc), "SaveSettings " + path, 0);
    return rc;
}

std::string Viewer_Path(const std::string& format) {
    return Program_Folder() + Program_Name() + "_" + format + ".VEW";
}

std::string LoadViewer(const std::string& format) {
    std::string bytes;
    if (!File_Read_Bytes(Viewer_Path(format), bytes)) return {};
    return Str_Trim(Ansi_ToUtf8(bytes), kWhiteSpace);
}

} // namespace trv
