// DecryptPDF: write a protected PDF without its protection (see DecryptPdf_Usage).
#include "converter/pdf_command.h"

int main(int argc, char** argv) { return trv::Pdf_ToolMain("DecryptPDF", argc, argv); }
