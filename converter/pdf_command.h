#pragma once
// The command lines of the PDF tools, parsed and run over the PDF layer. The
// programs ConcatPDF and DecryptPDF are thin wrappers over these functions,
// and the converter calls them in process with the same words, so a password
// never has to appear in any process's argument list.
//
//   ConcatPDF /security 128|256 USER MASTER [PERMISSION...] /outfile OUT IN
//   ConcatPDF /outfile OUT IN [IN...]           (IN may be SRC#FIRST-LAST)
//   DecryptPDF /password PASSWORD IN OUT
//
// A password given as the word "/stdin" is read as one line of standard
// input instead (in the order the words appear), so scripts can keep it off
// the command line.
#include <functional>
#include <string>
#include <vector>

namespace trv {

// Yields the next password line; false at end of input.
using PdfLineReader = std::function<bool(std::string& line)>;

// The word that stands for "read this password from standard input".
inline constexpr const char* kPdfStdinWord = "/stdin";

enum class PdfCommandResult { Done = 0, Failed = 1, Usage = 2 };

// Runs a ConcatPDF command line (without the program name). On failure no
// output is written and `error` says why.
[[nodiscard]] PdfCommandResult Pdf_ConcatCommand(const std::vector<std::string>& args, const PdfLineReader& readLine,
                                                 std::string& error);
// Runs a DecryptPDF command line (without the program name).
[[nodiscard]] PdfCommandResult Pdf_DecryptCommand(const std::vector<std::string>& args,
                                                  const PdfLineReader& readLine, std::string& error);

// The whole program: `name` is "ConcatPDF" or "DecryptPDF". Passwords for
// "/stdin" come from standard input; the reason of a failure goes to
// standard error; a stop by SIGTERM, SIGINT or SIGHUP leaves no temporary.
// Returns the exit status (0, 1 failed, 2 wrong command line).
[[nodiscard]] int Pdf_ToolMain(const char* name, int argc, char** argv);

// The usage texts the programs print.
[[nodiscard]] const char* ConcatPdf_Usage();
[[nodiscard]] const char* DecryptPdf_Usage();

} // namespace trv
