// ConcatPDF: protect, join and cut PDF files (see ConcatPdf_Usage).
#include "converter/pdf_command.h"

int main(int argc, char** argv) { return trv::Pdf_ToolMain("ConcatPDF", argc, argv); }
