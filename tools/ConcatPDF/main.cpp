// ConcatPDF: protect, join and cut PDF files (see ConcatPdf_Usage).
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "converter/pdf_command.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty() || args[0] == "--help" || args[0] == "-h" || args[0] == "/?") {
        std::fputs(trv::ConcatPdf_Usage(), args.empty() ? stderr : stdout);
        return args.empty() ? 2 : 0;
    }
    std::string error;
    auto read_line = [](std::string& line) { return static_cast<bool>(std::getline(std::cin, line)); };
    trv::PdfCommandResult r = trv::Pdf_ConcatCommand(args, read_line, error);
    if (r == trv::PdfCommandResult::Done) return 0;
    std::cerr << "ConcatPDF: " << error << "\n";
    if (r == trv::PdfCommandResult::Usage) std::cerr << trv::ConcatPdf_Usage();
    return static_cast<int>(r);
}
