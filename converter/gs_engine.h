#pragma once
// The Ghostscript engine: finds the interpreter, picks the device for a format,
// runs one conversion from an argument vector, and takes a print job from
// standard input (or a document named on the command line) to its output.
#include <string>
#include <vector>

namespace trv {

// Full path of the interpreter; empty when none was found.
[[nodiscard]] std::string& GsPath();
// The location file "<root>GS/GS.TXT", whose whole text names the interpreter.
[[nodiscard]] std::string Gs_Location_File();

// Finds the interpreter: the location file, then /usr/bin/gs, /usr/local/bin/gs,
// then PATH. Sets GsPath(). 1 found, 0 not.
int GsLocate();

// Device text of the table: the device name, " -r" and the resolution, and for
// JPEG the quality option ("jpeg -r200 -dJPEGQ=75"); "pdfwrite" for PDF; the
// BMP device of a GIF's first step; empty for a format not in the table.
[[nodiscard]] std::string Gs_DeviceText(const std::string& format, const std::string& compression,
                                        const std::string& resolution, const std::string& colour);

// The interpreter's argument vector for one run (argv[0] is `gs`); `after`
// follows the input (PostScript run once the job is done).
[[nodiscard]] std::vector<std::string> Gs_Args(const std::string& gs, const std::string& input,
                                               const std::string& output, const std::string& paperSize,
                                               const std::string& deviceText,
                                               const std::vector<std::string>& after = {});

// True for the devices that hold one page per file (PNG, JPEG, BMP, PCX).
[[nodiscard]] bool Gs_SinglePageDevice(const std::string& deviceText);

// One interpreter run. An input path with spaces goes through a temporary
// copy in "<root><program>/". A single-page device writes page 1 into
// `output` and pages 2.. beside it (page_names.h). `title` (UTF-8), when given,
// becomes a PDF's Title. 1 when the interpreter ended without error and left
// its file under the output's name; 0 otherwise, and then nothing is left
// under that name (the reason is logged and written to standard error).
int GsPdfWrite(const std::string& input, const std::string& output, const std::string& paperSize,
               const std::string& deviceText, int tag, const std::string& title = {});

// Picks the device of the table and runs GsPdfWrite. 1 done, 0 not.
int GsConvert(const std::string& input, const std::string& output, const std::string& format,
              const std::string& compression, const std::string& resolution, const std::string& colour,
              const std::string& paperSize);

// Everything GsRunJob is given; `outFile` and `psFile` are filled in.
struct GsJob {
    std::string commandLine;
    std::string outFile;     // in/out
    std::string workFolder;  // ends with "/"
    std::string nameMode;    // "自動" or "手動"
    std::string format, compression, resolution, colour;
    std::string printer;
    std::string psFile;      // in/out
    int autoConvert = 0;
    std::string wtrFile;
    int deletePs = 0;
    int fileDate = 0;        // 1: the job title gets the "yyyy_mm_dd-" prefix
    int stdinFd = 0;         // where the print job comes from
    bool printJob = false;   // started by the print server for one of its jobs
    std::string cupsTitle;   // the title CUPS gave the job ("" when not printed through CUPS)
    std::string title;       // out: the job's title as text
    bool pdfJob = false;     // out: the job's data is a PDF
    bool exitRequested = false;  // out: the document branch handed the job on; end the program
    bool failed = false;     // out: a print job came but gave no output (reported)
};

// Standard input holds data: read it in blocks of 65,535 bytes into `psFile`
// (named from the job's title; a PDF job is kept as "<name>.job.pdf"), then
// convert. Else the command line names a document; a print job without
// data fails (`failed`). Returns the output's file name (no folder) or "".
[[nodiscard]] std::string GsRunJob(GsJob& job);

// A job that fails says so: one line into the error log and onto standard
// error (which CUPS keeps in its log for a print job).
void Job_Error(const std::string& text);

} // namespace trv
