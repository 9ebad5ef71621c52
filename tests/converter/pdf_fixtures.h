#pragma once
// Small PDFs made at test time with Ghostscript, and readers that ask the
// outside tools (qpdf, pdfinfo, pdftotext) what a file really holds.
#include <string>
#include <vector>

#include "shared/fileops.h"
#include "shared/platform/process.h"
#include "test_util.h"

namespace pdf_test {

// Runs argv with standard input from `stdin_path` ("" = /dev/null); returns
// standard output and sets `code` to the exit status.
inline std::string RunTool(const std::vector<std::string>& argv, int* code = nullptr,
                       const std::string& stdin_path = {}, std::string* err = nullptr) {
    trv_test::TempDir tmp;
    trv::ProcessOptions opt;
    opt.stdin_path = stdin_path.empty() ? "/dev/null" : stdin_path;
    opt.stdout_path = tmp / "out";
    opt.stderr_path = tmp / "err";
    trv::ProcessResult r = trv::Process_Run(argv, opt);
    if (code) *code = r.started ? r.exit_code : -1;
    std::string out;
    (void)trv::File_Read_Bytes(opt.stdout_path, out);
    if (err) (void)trv::File_Read_Bytes(opt.stderr_path, *err);
    return out;
}

// A PDF of `pages` pages whose page n reads "<label>n".
inline void MakePdf(const std::string& path, int pages, const std::string& label) {
    trv_test::TempDir tmp;
    std::string ps = "%!PS\n/Helvetica findfont 30 scalefont setfont\n";
    for (int p = 1; p <= pages; ++p)
        ps += "72 700 moveto (" + label + std::to_string(p) + ") show showpage\n";
    (void)trv::File_Write_All(tmp / "in.ps", ps);
    RunTool({"gs", "-q", "-dBATCH", "-dNOPAUSE", "-dSAFER", "-sDEVICE=pdfwrite", "-o", path, tmp / "in.ps"});
}

// The page texts in order, "|" after each page ("A1|A2|").
inline std::string PageTexts(const std::string& path, const std::string& password = {}) {
    std::vector<std::string> argv{"pdftotext", "-layout"};
    if (!password.empty()) argv.insert(argv.end(), {"-upw", password});
    argv.insert(argv.end(), {path, "-"});
    std::string out, text = RunTool(argv);
    for (char c : text) {
        if (c == '\f') out += '|';
        else if (c != '\n' && c != ' ') out += c;
    }
    return out;
}

// qpdf's view of a file's protection, opened with `password`.
inline std::string ShowEncryption(const std::string& path, const std::string& password) {
    return RunTool({"qpdf", "--show-encryption", "--password=" + password, path});
}

// The lines of a text (LF-ended; the last may lack it).
inline std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t lf = text.find('\n', pos);
        out.push_back(text.substr(pos, lf - pos));
        pos = lf == std::string::npos ? text.size() : lf + 1;
    }
    return out;
}

inline int Pages(const std::string& path) {
    std::string out = RunTool({"qpdf", "--show-npages", path});
    return out.empty() ? -1 : std::stoi(out);
}

} // namespace pdf_test
