#include "converter/gs_engine.h"

#include "converter/doc_print.h"
#include "converter/gs_title.h"
#include "converter/imaging_kit.h"
#include "converter/page_names.h"
#include "converter/pdf_tools.h"
#include "shared/base/clock.h"
#include "shared/base/codepage.h"
#include "shared/base/errmap.h"
#include "shared/base/text_search.h"
#include "shared/files/fileops.h"
#include "shared/platform/files.h"
#include "shared/platform/paths.h"
#include "shared/platform/process.h"
#include "shared/runtime/error_report.h"
#include "shared/runtime/log.h"
#include "shared/runtime/ui.h"

#include "shared/platform/fd_io.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace trv {

namespace {

// One row of the device table: the first row whose format, colour and
// compression lists all hold the value (an empty list holds every value) wins.
struct DeviceRow {
    const char* formats;      // "|"-separated, compared upper-cased
    const char* colours;      // "|"-separated, compared exactly after normalising; "" = any
    const char* compressions; // "|"-separated, compared exactly; "" = any
    const char* device;
};

// clang-format off
constexpr DeviceRow kDevices[] = {
    {"TIF|TIF-C", "mono|gray", "PB|G1",     "tiffpack"},
    {"TIF|TIF-C", "mono|gray", "G3",        "tiffg3"},
    {"TIF|TIF-C", "mono|gray", "G3-2D",     "tiffg32d"},
    {"TIF|TIF-C", "mono|gray", "G4",        "tiffg4"},
    {"TIF|TIF-C", "mono|gray", "LZW",       "tifflzw"},
    {"TIF|TIF-C", "mono|gray", "",          "tiffpack"},
    {"TIF|TIF-C", "",          "",          "tiff24nc"},
    {"BMP", "mono",                     "", "bmpmono"},
    {"BMP", "4-Bit|color16",            "", "bmp16"},
    {"BMP", "8-Bit|12-Bit|color256",    "", "bmp256"},
    {"BMP", "24-Bit|color",             "", "bmp16m"},
    {"BMP", "",                         "", "bmp256"},
    {"PNG", "mono",                     "", "pngmono"},
    {"PNG", "gray",                     "", "pnggray"},
    {"PNG", "4-Bit|color16",            "", "png16"},
    {"PNG", "24-Bit|color",             "", "png16m"},
    {"PNG", "",                         "", "png256"},
    {"JPG", "gray|mono",                "", "jpeggray"},
    {"JPG", "",                         "", "jpeg"},
    {"PCX", "mono",                     "", "pcxmono"},
    {"PCX", "gray",                     "", "pcxgray"},
    {"PCX", "4-Bit|color16",            "", "pcx16"},
    {"PCX", "8-Bit|12-Bit|color256",    "", "pcx256"},
    {"PCX", "",                         "", "pcx24b"},
    // GIF: Ghostscript writes a BMP that the imaging kit turns into the GIF.
    {"GIF", "mono",                     "", "bmpmono"},
    {"GIF", "",                         "", "bmp16m"},
};

// JPEG quality by the compression value (upper-cased); anything else is 75.
struct JpegQuality { const char* compressions; int quality; };
constexpr JpegQuality kJpegQualities[] = {
    {"QF-0|G0|G1|PB", 0},
    {"QF-25|G2",      25},
    {"QF-50|G3",      50},
    {"QF-100|G5",     100},
};
// clang-format on

bool in_list(const char* list, const std::string& value) {
    std::string l(list);
    if (l.empty()) return true;
    std::size_t pos = 0;
    for (;;) {
        std::size_t bar = l.find('|', pos);
        if (l.compare(pos, bar == std::string::npos ? std::string::npos : bar - pos, value) == 0 &&
            (bar == std::string::npos ? l.size() - pos : bar - pos) == value.size())
            return true;
        if (bar == std::string::npos) return false;
        pos = bar + 1;
    }
}

std::string normalise_colour(const std::string& c) {
    std::string u = Str_UCase(c);
    if (c == "白黒" || u == "MONO") return "mono";
    if (c == "カラー" || u == "COLOR") return "color";
    return c;
}

// Ghostscript reads "%" in an output name as a page-number format.
std::string escape_percent(const std::string& path) {
    std::string out;
    for (char c : path) {
        if (c == '%') out += '%';
        out += c;
    }
    return out;
}

std::string temp_folder() { return Root_Dir() + Program_Name() + "/"; }

// How the interpreter ended, in words. Under the print server each process
// may use PRINT_TIME_LIMIT seconds of processor time; the kernel stops one
// that uses more with SIGXCPU, which is then the job's reason.
std::string gs_ending(const ProcessResult& r) {
    if (r.signal == SIGXCPU)
        return "Ghostscript used up the processor time it may take (PRINT_TIME_LIMIT when printed) and was stopped";
    if (r.signal != 0)
        return "Ghostscript was ended by signal " + std::to_string(r.signal) + " (" + ::strsignal(r.signal) + ")";
    return "Ghostscript ended with status " + std::to_string(r.exit_code);
}

std::string stamp(int tag) {
    std::tm t = Clock_Now();
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d%02d%02d%d0", t.tm_hour, t.tm_min, t.tm_sec, tag);
    return buf;
}

constexpr std::size_t kBlock = 65535;

// Converts a kept job file by format: "PS" copies, "PDF" writes a PDF (with
// the job's title as its Title), others by the table. 1 done, 0 not.
int convert_ps(const std::string& ps, const std::string& out, const GsJob& job) {
    std::string f = Str_UCase(job.format);
    if (f == "PS") return ps == out ? 1 : File_cpy(ps, out);
    if (f == "PDF" && job.pdfJob) {
        // A PDF job is already the document: it is kept as it came, with its
        // fonts' Unicode maps, and only gets the job's title. Its pages were
        // found readable before; should the copy fail all the same, the
        // interpreter writes the PDF anew.
        PdfStatus copied = Pdf_CopyTitled(ps, out, job.title);
        if (copied) return 1;
        Log_Err("K3621: " + ps + " is rewritten by Ghostscript: " + copied.error);
    }
    if (f == "PDF") return GsPdfWrite(ps, out, "a4", "pdfwrite", 0, job.title);
    return GsConvert(ps, out, job.format, job.compression, job.resolution, job.colour, "a4");
}

// "手動": the user names the output; an existing file is replaced only when confirmed.
void ask_name(GsJob& job) {
    if (!Ui().Interactive()) return;
    for (;;) {
        std::string chosen;
        if (Ui().SaveFileName("", job.outFile, "", chosen) && !Str_Trim(chosen, kWhiteSpace).empty()) {
            PathParts p = Path_Split(chosen);
            job.outFile = p.ext.empty() ? chosen + Path_Split(job.outFile).ext : chosen;
        }
        if (!File_Exist(job.outFile)) return;
        if (Msg_Box("同じファイルが存在します．上書きしますか", Buttons::YesNo) == static_cast<int>(Answer::Yes)) {
            File_del(job.outFile);
            return;
        }
    }
}

// A PDF job starts with "%PDF-" (a few bytes of a wrapper may come first).
bool is_pdf(const std::string& first) { return first.find("%PDF-") < 1024; }

std::string run_from_stdin(GsJob& job, const std::string& first) {
    const bool pdf = is_pdf(first);
    job.pdfJob = pdf;
    job.title = GsTitle_Pick(first, job.cupsTitle);
    std::string name = GsTitle_Name(first, job.fileDate, job.cupsTitle);
    (void)Dir_Make(temp_folder());
    // The job file is kept in its own format, so that it can be converted
    // again: PostScript as "<name>.PS", a PDF as "<name>.job.pdf".
    if (job.psFile.empty()) job.psFile = job.workFolder + name + ".PS";
    if (pdf) job.psFile = Path_Split(job.psFile).folder + Path_Split(job.psFile).base + ".job.pdf";
    if (job.outFile.empty()) job.outFile = job.workFolder + name + "." + job.format;

    // The job goes to a temporary name first so that a failed read or a full
    // disk never leaves a cut-off job file behind to be converted.
    AtomicFile f;
    if (int e = f.Open(job.psFile)) {
        Job_Error("the job cannot be written to " + job.psFile + ": " +
                  Err_Description(Err_FromErrno(e, job.psFile)));
        job.failed = true;
        return {};
    }
    int e = Fd_Write_All(f.fd(), first.data(), first.size());
    std::string buf(kBlock, '\0');
    while (e == 0) {
        std::size_t got = 0;
        if ((e = Fd_Read_Full(job.stdinFd, buf.data(), kBlock, got)) != 0 || got == 0) break;
        e = Fd_Write_All(f.fd(), buf.data(), got);
    }
    if (e == 0) e = f.Commit();
    if (e != 0) {
        Job_Error("the job cannot be written to " + job.psFile + ": " +
                  Err_Description(Err_FromErrno(e, job.psFile)));
        job.failed = true;
        return {};
    }

    // Ghostscript turns a PDF without pages into one blank page and says
    // nothing; a PDF whose pages cannot all be read would come out shorter.
    // Either is a job that fails with its reason, not a result.
    if (pdf) {
        int pages = 0;
        if (PdfStatus st = Pdf_PageCount(job.psFile, "", pages); !st) {
            Job_Error("the print job is empty or damaged: " + st.error + "; the job is kept in " + job.psFile);
            job.failed = true;
            return {};
        }
    }
    if (job.nameMode == "手動") ask_name(job);
    if (!convert_ps(job.psFile, job.outFile, job)) {
        Job_Error("no output for " + job.outFile + "; the job is kept in " + job.psFile);
        job.failed = true;
        return {};
    }
    if (job.deletePs == 1) File_del(job.psFile);
    return Path_FileName(job.outFile);
}

std::string run_document(GsJob& job) {
    const std::string& doc = job.commandLine;
    if (doc.empty() || !File_Exist(doc)) return {};
    PathParts p = Path_Split(doc);
    std::string folder = p.folder;
    if (folder.empty()) {
        char cwd[4096];
        folder = ::getcwd(cwd, sizeof cwd) ? Folder_Slash(cwd) : std::string("./");
    }
    job.psFile = p.folder.empty() ? folder + Path_FileName(doc) : doc;
    job.outFile = folder + p.base + "." + job.format;
    std::string ext = Str_UCase(p.ext.empty() ? std::string() : p.ext.substr(1));
    if (ext == "PS") {
        convert_ps(job.psFile, job.outFile, job);
        return Path_FileName(job.outFile);
    }
    if (ext == "EXE") {
        Msg_Box("EXEは変換できません");
        return {};
    }
    if (job.printer.empty()) {
        Msg_Box("プリンタを指定してください");
        return {};
    }
    int rc = File_Write_All(job.wtrFile, Ansi_FromUtf8(job.workFolder + p.base + "." + job.format) + "\r\n");
    if (rc != 0) VB_Err(rc, Err_Description(rc), "GsRunJob " + job.wtrFile, 0);
    if (job.autoConvert == 1)
        (void)Document_Print(doc, job.printer);
    else
        (void)Document_OpenForPrint(doc);
    job.exitRequested = true;
    return {};
}

} // namespace

std::string& GsPath() {
    static std::string path;
    return path;
}

std::string Gs_Location_File() { return Root_Dir() + "GS/GS.TXT"; }

int GsLocate() {
    std::string& gs = GsPath();
    std::string text;
    if (File_Read_Bytes(Gs_Location_File(), text)) {
        std::string candidate = Str_Trim(Ansi_ToUtf8(text), kWhiteSpace);
        if (File_Exist(candidate)) {
            gs = candidate;
            return 1;
        }
    }
    for (const char* c : {"/usr/bin/gs", "/usr/local/bin/gs"}) {
        if (File_Exist(c) && ::access(c, X_OK) == 0) {
            gs = c;
            return 1;
        }
    }
    gs = Which("gs");
    return gs.empty() ? 0 : 1;
}

std::string Gs_DeviceText(const std::string& format, const std::string& compression, const std::string& resolution,
                          const std::string& colour) {
    std::string f = Str_UCase(format);
    if (f == "PDF") return "pdfwrite";
    std::string c = normalise_colour(colour);
    for (const DeviceRow& row : kDevices) {
        if (!in_list(row.formats, f) || !in_list(row.colours, c) || !in_list(row.compressions, compression)) continue;
        std::string text = std::string(row.device) + " -r" + resolution;
        if (f == "JPG") {
            int q = 75;
            for (const JpegQuality& jq : kJpegQualities)
                if (in_list(jq.compressions, Str_UCase(compression))) q = jq.quality;
            text += " -dJPEGQ=" + std::to_string(q);
        }
        return text;
    }
    return {};
}

std::vector<std::string> Gs_Args(const std::string& gs, const std::string& input, const std::string& output,
                                 const std::string& paperSize, const std::string& deviceText,
                                 const std::vector<std::string>& after) {
    // The device text's first word is the device; the rest ("-r200", "-dJPEGQ=75")
    // are options of their own, as on the interpreter's command line.
    std::vector<std::string> words = Cmd_Split(deviceText);
    std::vector<std::string> args{gs, "-q", "-dNOPAUSE", "-dBATCH", "-dSAFER"};
    args.push_back("-sDEVICE=" + (words.empty() ? std::string() : words[0]));
    for (std::size_t i = 1; i < words.size(); ++i) args.push_back(words[i]);
    args.push_back("-sPAPERSIZE=" + Str_LCase(paperSize));
    args.push_back("-sOutputFile=" + output);
    // A name that begins with "-" would be read as an option.
    args.push_back(!input.empty() && input[0] == '-' ? "./" + input : input);
    args.insert(args.end(), after.begin(), after.end());
    return args;
}

bool Gs_SinglePageDevice(const std::string& deviceText) {
    for (const char* p : {"png", "jpeg", "bmp", "pcx"})
        if (deviceText.rfind(p, 0) == 0) return true;
    return false;
}

int GsPdfWrite(const std::string& input, const std::string& output, const std::string& paperSize,
               const std::string& deviceText, int tag, const std::string& title) {
    if (!GsLocate()) {
        Msg_Box("GSを設定してください");
        return 0;
    }
    // The temporary folder, or (when this user cannot write there) the
    // output's own folder: spaces are harmless in an argument vector, the
    // copy only keeps the name the interpreter sees plain.
    std::string tmpdir = temp_folder();
    if (!Dir_Make(tmpdir) || ::access(tmpdir.c_str(), W_OK) != 0) tmpdir = Folder_Slash(Path_Folder(output));
    // The process id keeps two runs of the same second (several converters
    // run at once) from sharing a temporary name.
    const std::string run = Program_Name() + stamp(tag) + "_" + std::to_string(::getpid());
    std::string in = input, in_copy;
    if (input.find(' ') != std::string::npos && tmpdir.find(' ') == std::string::npos) {
        in_copy = tmpdir + run + "$$$.ps";
        if (File_cpy(input, in_copy)) in = in_copy;
    }
    // The interpreter writes beside the output under a temporary name. Only a
    // run that ends without error and leaves a file puts it under the
    // output's name: a failed run (garbage input, a full disk) must not leave
    // a blank or cut-off document that looks like the result.
    const std::string out_dir = Folder_Slash(Path_Folder(output));
    if (!out_dir.empty() && !Dir_Exist(out_dir)) (void)Dir_Make(out_dir);
    const std::string out_tmp = out_dir + run + "$$$";
    // One page per file: the pages go to numbered temporary files and are then
    // placed as <output> (page 1) and <base>_2<ext>, <base>_3<ext>, ...
    const bool paged = Gs_SinglePageDevice(deviceText);
    std::string out_arg = escape_percent(out_tmp) + (paged ? "_p%d.img" : ".out");
    auto page = [&](int k) { return out_tmp + "_p" + std::to_string(k) + ".img"; };
    const std::string first = paged ? page(1) : out_tmp + ".out";

    // The interpreter may write its temporary files, and so may a job's
    // PostScript even under -dSAFER, where TMPDIR points: a private folder
    // beside the output, gone with the run, never a shared one like /tmp.
    std::string scratch = out_tmp + "tmp.XXXXXX";
    if (!::mkdtemp(scratch.data())) {
        Job_Error("Ghostscript gets no private folder in " + out_dir + ": " +
                  Err_Description(Err_FromErrno(errno, scratch)) + "; no output for " + output);
        if (!in_copy.empty()) File_del(in_copy);
        return 0;
    }

    std::vector<std::string> after;
    if (deviceText == "pdfwrite" && !title.empty()) after = {"-c", GsTitle_Pdfmark(title)};
    (void)GsLocate();
    ProcessOptions opt;
    opt.stdin_path = "/dev/null";
    opt.env = {"TMPDIR=" + scratch, "TEMP=" + scratch, "TMP=" + scratch};
    ProcessResult r = Process_Run(Gs_Args(GsPath(), in, out_arg, paperSize, deviceText, after), opt);
    if (!in_copy.empty()) File_del(in_copy);
    if (int e = Folder_Remove_All(scratch))
        Log_Err("K3621: " + scratch + " cannot be removed: " + Err_Description(Err_FromErrno(e, scratch)));

    int pages = 0;
    for (int k = 1; File_Exist(paged ? page(k) : first) && (paged || k == 1); ++k) pages = k;
    if (!r.started || r.exit_code != 0 || File_Size(first) <= 0) {
        if (!r.started)
            Job_Error("Ghostscript (" + GsPath() + ") cannot be started: " +
                      Err_Description(Err_FromErrno(r.error, GsPath())));
        else
            Job_Error(gs_ending(r) + " converting " + input +
                      (File_Size(first) <= 0 ? " and wrote nothing" : "") + "; no output for " + output);
        for (int k = 1; k <= pages; ++k) File_del(paged ? page(k) : first);
        return 0;
    }
    int placed = 1;
    // Later pages first, so that the output's own name appears last.
    for (int k = pages; k >= 1; --k) {
        const std::string to = k == 1 ? output : Gs_PagePath(output, k);
        if (!File_Move(paged ? page(k) : first, to)) {
            Job_Error("the converted file cannot be placed as " + to);
            File_del(paged ? page(k) : first);
            placed = 0;
        }
    }
    return placed;
}

int GsConvert(const std::string& input, const std::string& output, const std::string& format,
              const std::string& compression, const std::string& resolution, const std::string& colour,
              const std::string& paperSize) {
    if (!GsLocate()) {
        Msg_Box("GS をインストールしてください");
        return 0;
    }
    std::string device = Gs_DeviceText(format, compression, resolution, colour);
    if (Str_UCase(format) == "GIF") {
        // Ghostscript has no GIF device: it writes BMP pages under a private
        // name, and the imaging kit turns each into a GIF of the output's name.
        PathParts p = Path_Split(output);
        std::string bmp = p.folder + "$$" + p.base + "." + std::to_string(::getpid()) + ".BMP";
        int ran = GsPdfWrite(input, bmp, paperSize, device, 0);
        if (ran && Gif_FromPages(bmp, output) == 0) {
            Log_Err("K3621: no GIF page could be written: " + output);
            return 0;
        }
        return ran;
    }
    return GsPdfWrite(input, output, paperSize, device, 0);
}

void Job_Error(const std::string& text) {
    Log_Err("K3621: " + text);
    // Started by the print backend, standard error goes into CUPS's log,
    // which keeps a line at its error level only with the "ERROR:" prefix.
    const char* job = std::getenv("TRV_JOB_ID");
    std::fprintf(stderr, "%sK3621: %s\n", job && *job ? "ERROR: " : "", text.c_str());
}

std::string GsRunJob(GsJob& job) {
    job.exitRequested = false;
    job.failed = false;
    std::string first(kBlock, '\0');
    std::size_t n = 0;
    if (!::isatty(job.stdinFd)) {
        if (int e = Fd_Read_Full(job.stdinFd, first.data(), kBlock, n)) {
            Job_Error("the print job cannot be read: " + Err_Description(Err_FromErrno(e)));
            job.failed = true;
            return {};
        }
    }
    if (n > 0) {
        first.resize(n);
        return run_from_stdin(job, first);
    }
    if (job.printJob) {
        // Nothing came: the printed range held no page, or the application
        // sent nothing. The job fails with that reason rather than ending
        // quietly without a file.
        Job_Error("the print job is empty: no page came to convert");
        job.failed = true;
        return {};
    }
    return run_document(job);
}

} // namespace trv
