#pragma once
// The converter's settings record and its 24-line settings file
// "<user folder><program>.ini" (CP932, CR LF, one value a line, no keys).
#include <string>

namespace trv {

// Address used when the workflow board line is empty: an installation
// setting (WF_URL), by default a board on this machine.
[[nodiscard]] std::string Default_WfCgi();

struct ConverterSettings {
    std::string WorkFolder;            // 1: ends with "/" once the start-up has settled it
    std::string NameMode = "自動";     // 2: "自動" or "手動"
    std::string OutputFormat = "PDF";  // 3
    std::string Compression = "G3";    // 4
    std::string Resolution = "200";    // 5
    std::string ColorMode = "mono";    // 6
    std::string OutputPrinter;         // 7
    int AutoConvert = 0;               // 8
    int PdfView = 0;                   // 9
    std::string NameFep;               // 10
    std::string MailTo;                // 11
    int MailToCheck = 0;               // 12
    std::string SaveFolder;            // 13
    int FileDate = 0;                  // 14
    std::string PdfAngoSoft;           // 15
    std::string WfCgi;                 // 16: empty reads as Default_WfCgi()
    std::string WfUser;                // 17
    std::string WfPasswd;              // 18: stored enciphered
    std::string BbsType;               // 19
    std::string BbsId;                 // 20
    std::string BbsPosition;           // 21
    std::string Reserved22;            // 22: read and written back unchanged
    int WfMain = 0;                    // 23
    std::string BbsName;               // 24: empty reads as "AAA"
};

// The record of this process.
[[nodiscard]] ConverterSettings& Settings();

// "<user folder><program file name>.ini".
[[nodiscard]] std::string Settings_Path(const std::string& userFolder);

// Reads the file over `s`: line by line in the order of the record; missing
// trailing lines leave their fields; a missing file changes nothing. Then an
// empty line 16 or 24 takes its default. 1 read, 0 no file.
int LoadSettings(ConverterSettings& s, const std::string& path);

// Writes all 24 fields, replacing the file whole. 0 done, else the error number.
// A value holding a line break cannot be stored: it is refused (error 5) and
// the file is left as it was.
[[nodiscard]] int SaveSettings(const ConverterSettings& s, const std::string& path);

// The lenient integer reader of the file: the leading number, else 0.
[[nodiscard]] int Lenient_Int(const std::string& text);

// "<program folder><program>_<format>.VEW": the viewer program of a format.
[[nodiscard]] std::string Viewer_Path(const std::string& format);
// Its whole text (trimmed), "" when missing.
[[nodiscard]] std::string LoadViewer(const std::string& format);

} // namespace trv
