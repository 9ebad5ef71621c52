#pragma once
// Small PDFs made at test time with Ghostscript, and readers that ask the
// outside tools (qpdf, pdfinfo, pdftotext) what a file really holds.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "conv_fixtures.h"
#include "converter/pdf_concat.h"
#include "converter/settings.h"
#include "shared/files/fileops.h"
#include "shared/platform/process.h"
#include "shared/runtime/log.h"
#include "shared/session/identity.h"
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

// A file's bytes ("" when missing).
inline std::string ReadFile(const std::string& path) {
    std::string bytes;
    (void)trv::File_Read_Bytes(path, bytes);
    return bytes;
}

inline int Pages(const std::string& path) {
    std::string out = RunTool({"qpdf", "--show-npages", path});
    return out.empty() ? -1 : std::stoi(out);
}

// A private folder root with its work folder, a fresh PDF security record and
// settings, and the error log inside the root.
class WorkTest : public ::testing::Test {
protected:
    void SetUp() override {
        trv::Root_Init();
        trv::Log_Folder_Set(root.root());
        trv::Pdf_Security() = trv::PdfSecurity{};
        trv::Settings() = trv::ConverterSettings{};
        work = root.work();
        ASSERT_TRUE(trv::Dir_Make(work));
    }
    void TearDown() override { trv::Log_Folder_Set(""); }

    conv_test::Root root;
    std::string work;
};

} // namespace pdf_test
