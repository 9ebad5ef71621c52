#include "converter/gs_engine.h"

#include "converter/doc_print.h"
#include "converter/gs_title.h"
#include "shared/clock.h"
#include "shared/codepage.h"
#include "shared/errmap.h"
#include "shared/fileops.h"
#include "shared/log.h"
#include "shared/platform/paths.h"
#include "shared/platform/process.h"
#include "shared/text_search.h"
#include "shared/ui.h"

#include <cerrno>
#include <cstdio>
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

std::string stamp(int tag) {
    std::tm t = Clock_Now();
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d%02d%02d%d0", t.tm_hour, t.tm_min, t.tm_sec, tag);
    return buf;
}

// Reads until `want` bytes or the end; returns the bytes read (0 at the end, -1 on error).
long read_block(int fd, char* buf, std::size_t want) {
    std::size_t got = 0;
    while (got < want) {
        ssize_t r = ::read(fd, buf + got, want - got);
        if (r < 0) {
            if (errno == EINTR) continue;
            return got > 0 ? static_cast<long>(got) : -1;
        }
        if (r == 0) break;
        got += static_cast<std::size_t>(r);
    }
    return static_cast<long>(got);
}

bool write_all(int fd, const char* p, std::size_t n) {
    while (n > 0) {
        ssize_t w = ::write(fd, p, n);
        if (w < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += w;
        n -= static_cast<std::size_t>(w);
    }
    return true;
}

constexpr std::size_t kBlock = 65535;

// Converts a kept PostScript file by format: "PS" copies, "PDF" writes a PDF, others by the table.
void convert_ps(const std::string& ps, const std::string& out, const GsJob& job) {
    std::string f = Str_UCase(job.format);
    if (f == "PS") {
        if (ps != out) (void)File_cpy(ps, out);
    } else if (f == "PDF") {
        (void)GsPdfWrite(ps, out, "a4", "pdfwrite", 0);
    } else {
        (void)GsConvert(ps, out, job.format, job.compression, job.resolution, job.colour, "a4");
    }
}

// "手動": the user names the output; an existing file is replaced only when confirmed.
void ask_name(GsJob& job) {
    if (!Ui().Interactive()) return;
    for (;;) {
        std::string chosen;
        if (Ui().SaveFileName("", job.outFile, chosen) && !Str_Trim(chosen, kWhiteSpace).empty()) {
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

std::string run_from_stdin(GsJob& job, const std::string& first) {
    std::string title = GsTitle_Name(first, job.fileDate);
    (void)Dir_Make(temp_folder());
    if (job.psFile.empty()) job.psFile = job.workFolder + title + ".PS";
    if (job.outFile.empty()) job.outFile = job.workFolder + title + "." + job.format;

    // The job goes to a temporary name first so that a failed read or a full
    // disk never leaves a cut-off .PS behind to be converted.
    std::string tmp = job.psFile + ".$$$" + std::to_string(::getpid());
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        VB_Err_Errno(errno, tmp, "GsRunJob " + job.psFile, 0);
        return {};
    }
    bool ok = write_all(fd, first.data(), first.size());
    std::string buf(kBlock, '\0');
    while (ok) {
        long n = read_block(job.stdinFd, buf.data(), kBlock);
        if (n < 0) {
            VB_Err_Errno(errno, tmp, "GsRunJob stdin", 0);
            ok = false;
            break;
        }
        if (n == 0) break;
        ok = write_all(fd, buf.data(), static_cast<std::size_t>(n));
        if (!ok) VB_Err_Errno(errno, tmp, "GsRunJob " + job.psFile, 0);
    }
    if (::close(fd) != 0 && ok) {
        VB_Err_Errno(errno, tmp, "GsRunJob " + job.psFile, 0);
        ok = false;
    }
    if (!ok || ::rename(tmp.c_str(), job.psFile.c_str()) != 0) {
        if (ok) VB_Err_Errno(errno, job.psFile, "GsRunJob " + job.psFile, 0);
        ::unlink(tmp.c_str());
        return {};
    }

    if (job.nameMode == "手動") ask_name(job);
    convert_ps(job.psFile, job.outFile, job);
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
                                 const std::string& paperSize, const std::string& deviceText) {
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
    return args;
}

bool Gs_SinglePageDevice(const std::string& deviceText) {
    for (const char* p : {"png", "jpeg", "bmp", "pcx"})
        if (deviceText.rfind(p, 0) == 0) return true;
    return false;
}

std::string Gs_PagePath(const std::string& output, int page) {
    PathParts p = Path_Split(output);
    return p.folder + p.base + "_" + std::to_string(page) + p.ext;
}

int GsPdfWrite(const std::string& input, const std::string& output, const std::string& paperSize,
               const std::string& deviceText, int tag) {
    if (!GsLocate()) {
        Msg_Box("GSを設定してください");
        return 0;
    }
    // The temporary folder, or (when this user cannot write there) the
    // output's own folder: spaces are harmless in an argument vector, the
    // copies only keep the names the interpreter sees plain.
    std::string tmpdir = temp_folder();
    if (!Dir_Make(tmpdir) || ::access(tmpdir.c_str(), W_OK) != 0) tmpdir = Folder_Slash(Path_Folder(output));
    // The process id keeps two runs of the same second (several converters
    // run at once) from sharing a temporary name.
    const std::string prefix = tmpdir + Program_Name() + stamp(tag) + "_" + std::to_string(::getpid());
    std::string in = input, out = output, in_copy, out_tmp;
    if (input.find(' ') != std::string::npos && prefix.find(' ') == std::string::npos) {
        in_copy = prefix + "$$$.ps";
        if (File_cpy(input, in_copy)) in = in_copy;
    }
    if (output.find(' ') != std::string::npos && prefix.find(' ') == std::string::npos) {
        out_tmp = prefix + "$$$.pdf";
        out = out_tmp;
    }
    // One page per file: the pages go to numbered temporary files and are then
    // placed as <output> (page 1) and <base>_2<ext>, <base>_3<ext>, ...
    const bool paged = Gs_SinglePageDevice(deviceText);
    std::string page_prefix;
    std::string out_arg = escape_percent(out);
    if (paged) {
        page_prefix = prefix + "$$$_p";
        out_arg = escape_percent(page_prefix) + "%d.img";
    }
    (void)GsLocate();
    ProcessOptions opt;
    opt.stdin_path = "/dev/null";
    ProcessResult r = Process_Run(Gs_Args(GsPath(), in, out_arg, paperSize, deviceText), opt);
    if (!r.started) VB_Err_Errno(r.error, GsPath(), "GsPdfWrite " + GsPath(), 0);

    if (!in_copy.empty()) File_del(in_copy);
    if (paged) {
        for (int k = 1;; ++k) {
            std::string part = page_prefix + std::to_string(k) + ".img";
            if (!File_Exist(part)) break;
            if (!File_Move(part, k == 1 ? output : Gs_PagePath(output, k)))
                VB_Err(kErrPathAccess, "page could not be placed", "GsPdfWrite " + output, 0);
        }
    } else if (!out_tmp.empty()) {
        if (File_Exist(out_tmp)) (void)File_cpy(out_tmp, output);
        File_del(out_tmp);
    }
    return r.started ? 1 : 0;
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
        // The BMP-to-GIF step needs the imaging kit, which this build does not have yet:
        // say so instead of leaving a BMP under a GIF name.
        Log_Err("GIF output is not available yet (no imaging kit): " + output);
        Msg_Box("GIF形式への変換はまだできません: " + Path_FileName(output));
        return 0;
    }
    return GsPdfWrite(input, output, paperSize, device, 0);
}

std::string GsRunJob(GsJob& job) {
    job.exitRequested = false;
    std::string first(kBlock, '\0');
    long n = ::isatty(job.stdinFd) ? 0 : read_block(job.stdinFd, first.data(), kBlock);
    if (n > 0) {
        first.resize(static_cast<std::size_t>(n));
        return run_from_stdin(job, first);
    }
    return run_document(job);
}

} // namespace trv
