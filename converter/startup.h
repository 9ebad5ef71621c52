#pragma once
// K3621's entry procedure: the three ways it starts (a print job on standard
// input, a document path on the command line, option words only), the
// hand-off file PRINT.WTR, the clipboard tag "K3335|" and the document path.
#include <string>
#include <vector>

namespace trv {

// Run-time job state of the process.
struct JobState {
    std::string JobOutFile;
    std::string JobPsFile;
    std::string JobWtrFile;
    int PdfImgMode = 0;
    bool ExitAfterJob = false;
    std::string UserFolder;   // "<root>USERS/<login>/"
};
[[nodiscard]] JobState& Job();

// "<root>USERS/<login>/", "ZZZ" for the login when none is known.
[[nodiscard]] std::string K3621_UserFolder();

// The command line as the parts of the "/"-separated text other programs pass. Several
// arguments are the parts themselves (input path, output path, option
// words), so paths keep their "/". A single argument that names no file is
// that text: when a leading part of it up to a "/" names a file, that
// is the document and the rest is split at "/" ("/d/a.ps/x.PDF/BAT");
// otherwise it is split at every "/" ("/PDF" gives "", "PDF"). Double quotes
// are removed.
[[nodiscard]] std::vector<std::string> Cmd_Parts(const std::vector<std::string>& args);

// Reads one option word (trimmed, upper-cased). `handOff` selects the table
// of PRINT.WTR, where "TIF" keeps the compression and "FAX" means nothing.
void Option_Word(const std::string& word, bool handOff);

// Splits a hand-off line into the output path and the words after it. The
// path runs up to the first "/" after its extension's "." (paths keep their
// "/"); a line without "." is split at every "/".
[[nodiscard]] std::vector<std::string> Wtr_Split(const std::string& line);

// The document path of the command line: PostScript is converted at once;
// another document is printed onto the converter's printer. `output` may be
// empty and is then filled in; `message` gets a text for the user. 1 done, 0 not.
int ConvertDocument(const std::string& input, std::string& output, std::string& message);

// How a result reaches the user: the main window once it exists; without
// windows the full path of the output is written to standard output.
using ShowResultFn = void (*)(const std::string& fileName);
void ShowResult_Set(ShowResultFn fn);
void ShowResult(const std::string& fileName);

// The whole entry procedure; `stdinFd` carries a print job when it has data.
// Returns the exit code.
int K3621_Run(const std::vector<std::string>& args, int stdinFd);

} // namespace trv
