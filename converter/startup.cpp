#include "converter/startup.h"

#include "converter/assembly.h"
#include "converter/doc_print.h"
#include "converter/gs_engine.h"
#include "converter/settings.h"
#include "converter/tif2pdf.h"
#include "faxlib/include/m5133.h"
#include "shared/base/codepage.h"
#include "shared/base/errmap.h"
#include "shared/base/install_settings.h"
#include "shared/base/text_search.h"
#include "shared/base/text_split.h"
#include "shared/files/fileops.h"
#include "shared/platform/paths.h"
#include "shared/runtime/clip_text.h"
#include "shared/runtime/error_report.h"
#include "shared/runtime/libload.h"
#include "shared/runtime/log.h"
#include "shared/runtime/ui.h"
#include "shared/session/identity.h"
#include "shared/session/print_document.h"

#include <cerrno>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace trv {

namespace {

std::string no_quotes(std::string s) {
    std::string out;
    for (char c : s)
        if (c != '"') out += c;
    return out;
}

// The option words, read anywhere on the command line and in a hand-off file.
enum class Word { None, Pdf, PdfImg, Tif, Fax, Jpg, Gif, Bmp, Bat, End };

Word word_of(const std::string& w) {
    static const std::pair<const char*, Word> words[] = {
        {"PDF", Word::Pdf}, {"PDFIMG", Word::PdfImg}, {"TIF", Word::Tif}, {"FAX", Word::Fax}, {"JPG", Word::Jpg},
        {"GIF", Word::Gif}, {"BMP", Word::Bmp},       {"BAT", Word::Bat}, {"END", Word::End}};
    const std::string u = Str_UCase(Str_Trim(w, kWhiteSpace));
    for (const auto& [text, word] : words)
        if (u == text) return word;
    return Word::None;
}

bool is_exit_word(const std::string& w) {
    const Word word = word_of(w);
    return word == Word::Bat || word == Word::End;
}

std::string ext_of(const std::string& path) {
    std::string e = Path_Split(path).ext;
    return e.empty() ? e : e.substr(1);
}

void show_on_stdout(const std::string& fileName) {
    if (fileName.empty()) return;
    const std::string& out = Job().JobOutFile;
    std::string full = Path_FileName(out) == fileName ? out : Settings().WorkFolder + fileName;
    std::printf("%s\n", full.c_str());
    std::fflush(stdout);
}

ShowResultFn g_show = show_on_stdout;

// Reads the first line of PRINT.WTR into the job: the output name and the words after it.
void read_hand_off(JobState& job, ConverterSettings& s) {
    std::string bytes;
    if (!File_Read_Bytes(job.JobWtrFile, bytes)) {
        VB_Err_Errno(errno, job.JobWtrFile, "K3621 PRINT.WTR", 0);
        return;
    }
    std::string line = Ansi_ToUtf8(bytes.substr(0, bytes.find_first_of("\r\n")));
    std::vector<std::string> parts = Wtr_Split(Str_Trim(line, kWhiteSpace));
    if (parts.empty() || Str_Trim(parts[0], kWhiteSpace).empty()) return;
    job.JobOutFile = Str_Trim(parts[0], kWhiteSpace);
    if (job.JobOutFile.find('/') == std::string::npos) job.JobOutFile = s.WorkFolder + job.JobOutFile;
    job.JobPsFile = s.WorkFolder + Path_Split(job.JobOutFile).base + ".PS";
    for (std::size_t i = 1; i < parts.size(); ++i) Option_Word(parts[i], true);
    int done = 0;
    Clip_Text("K3335|" + Path_FileName(job.JobOutFile), done, 2);
}

// The clipboard tag "K3335|<name>". The name is outside text: only
// its last path component is used, so it stays inside the work folder.
void read_clipboard_tag(JobState& job, const ConverterSettings& s) {
    std::string clip = Clip_Get();
    std::size_t bar = clip.find('|');
    if (bar == std::string::npos || clip.substr(0, bar) != "K3335") return;
    std::string name = Path_FileName(Str_Trim(clip.substr(bar + 1), kWhiteSpace));
    std::string base = Path_Split(name).base;
    if (base.empty() || base == "." || base == "..") return;
    job.JobOutFile = s.WorkFolder + base + "." + s.OutputFormat;
}

// What tells one version of a file from another.
struct FileStamp {
    bool exists = false;
    dev_t dev = 0;
    ino_t ino = 0;
    long long mtime_ns = 0;
    off_t size = 0;
    bool operator==(const FileStamp& o) const {
        return exists == o.exists && dev == o.dev && ino == o.ino && mtime_ns == o.mtime_ns && size == o.size;
    }
};

FileStamp File_Stamp(const std::string& path) {
    FileStamp f;
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return f;
    f.exists = true;
    f.dev = st.st_dev;
    f.ino = st.st_ino;
    f.mtime_ns = static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
    f.size = st.st_size;
    return f;
}

// Joins parts "<k>.<format>" (k = 1..m) of a document printed through
// ConvertDocument into the output, which they replace. The join is made
// beside the output and takes its place only when every part is in, and
// the parts are deleted only then: a failed join loses neither the output
// nor a part.
void join_document_parts(const std::string& output, const ConverterSettings& s, int m) {
    const std::string fmt = Str_UCase(s.OutputFormat);
    if (fmt != "TIF" && fmt != "PDF") return;
    if (!Can_Join(fmt)) {
        Log_Err("ConvertDocument: " + std::to_string(m) + " part(s) kept in " + s.WorkFolder +
                ": they cannot be joined in this build");
        return;
    }
    auto part = [&](int k) { return s.WorkFolder + std::to_string(k) + "." + fmt; };
    const std::string joined = s.WorkFolder + "MULTI$$$." + fmt;
    bool ok = File_cpy(part(1), joined) == 1;
    for (int k = 2; ok && k <= m; ++k) ok = Append_Part(joined, part(k), fmt) == 1;
    if (ok && ::rename(joined.c_str(), output.c_str()) != 0) {
        Log_Err("ConvertDocument: " + joined + " cannot replace " + output + ": " +
                Err_Description(Err_FromErrno(errno)));
        ok = false;
    }
    if (!ok) {
        File_del(joined);
        Log_Err("ConvertDocument: parts 1.." + std::to_string(m) + "." + fmt + " kept in " + s.WorkFolder +
                ": they could not be joined onto " + output);
        return;
    }
    for (int k = 1; k <= m; ++k) File_del(part(k));
}

} // namespace

JobState& Job() {
    static JobState j;
    return j;
}

std::string K3621_UserFolder() {
    Root_Init();
    return Trv_Folders().user;
}

std::vector<std::string> Cmd_Parts(const std::vector<std::string>& args) {
    std::vector<std::string> parts;
    if (args.size() == 1) {
        std::string one = no_quotes(args[0]);
        if (File_Exist(one)) return {one};
        // The one-text form "<document>/<output name>/<words>" of other programs: the
        // longest leading path that names a file is the document.
        for (std::size_t slash = one.rfind('/'); slash != std::string::npos && slash > 0;
             slash = one.rfind('/', slash - 1)) {
            if (!File_Exist(one.substr(0, slash))) continue;
            std::vector<std::string> rest = Str_Split2(one.substr(slash + 1), "/");
            parts.push_back(one.substr(0, slash));
            parts.insert(parts.end(), rest.begin(), rest.end());
            return parts;
        }
        return Str_Split2(one, "/");
    }
    for (const auto& a : args) parts.push_back(no_quotes(a));
    if (parts.empty()) parts.emplace_back();
    return parts;
}

void Option_Word(const std::string& word, bool handOff) {
    ConverterSettings& s = Settings();
    JobState& job = Job();
    switch (word_of(word)) {
    case Word::Pdf:
        s.OutputFormat = "PDF";
        break;
    case Word::PdfImg:
        s.OutputFormat = "TIF";
        job.PdfImgMode = 1;
        break;
    case Word::Fax:
        if (handOff) break;
        [[fallthrough]];
    case Word::Tif:
        s.OutputFormat = "TIF";
        if (!handOff) s.Compression = "G3";
        break;
    case Word::Jpg:
    case Word::Gif:
        s.OutputFormat = "JPG";
        break;
    case Word::Bmp:
        s.OutputFormat = "BMP";
        break;
    case Word::Bat:
    case Word::End:
        if (handOff) job.ExitAfterJob = true;
        break;
    case Word::None:
        break;
    }
}

std::vector<std::string> Wtr_Split(const std::string& line) {
    std::size_t dot = line.find_last_of('.');
    if (dot == std::string::npos) return Str_Split2(line, "/");
    std::size_t end = line.find('/', dot);
    if (end == std::string::npos) return {line};
    std::vector<std::string> out{line.substr(0, end)};
    std::vector<std::string> words = Str_Split2(line.substr(end + 1), "/");
    out.insert(out.end(), words.begin(), words.end());
    return out;
}

int ConvertDocument(const std::string& input, std::string& output, std::string& message) {
    ConverterSettings& s = Settings();
    JobState& job = Job();
    PathParts in = Path_Split(input);
    if (!output.empty()) {
        job.JobOutFile = output;
        s.OutputFormat = ext_of(output);
    } else {
        output = s.WorkFolder + in.base + "." + s.OutputFormat;
        job.JobOutFile = output;
    }
    std::string ext = Str_UCase(ext_of(input));
    int done = 0;
    if (ext == "PS") {
        if (Str_UCase(s.OutputFormat) == "PDF")
            done = GsPdfWrite(input, job.JobOutFile, "a4", "pdfwrite", 0);
        else
            done = GsConvert(input, job.JobOutFile, s.OutputFormat, s.Compression, s.Resolution, s.ColorMode, "a4");
    } else if (ext == "EXE") {
        message = "EXEは変換できません";
    } else if (s.OutputPrinter.empty()) {
        message = "プリンタを指定してください";
    } else {
        // The instance that converts the job places a bare name in the work folder.
        if (output.find('/') == std::string::npos) output = s.WorkFolder + output;
        job.JobOutFile = output;
        // A job still queued would take this document's hand-off file for its own.
        (void)Printer_Wait(s.OutputPrinter, false);
        // An output of that name from before must not pass for this print's.
        const FileStamp before = File_Stamp(output);
        const std::string wtr = s.WorkFolder + "PRINT.WTR";
        const std::string multi = s.WorkFolder + "MULTI.CNT";
        std::string line = output + "/BAT/" + s.OutputFormat + "/" + s.Compression + "/" + s.Resolution + "/" +
                           s.ColorMode;
        int rc = File_Write_All(wtr, Ansi_FromUtf8(line) + "\r\n");
        if (rc == 0) rc = File_Write_All(multi, "0");
        if (rc != 0) VB_Err(rc, Err_Description(rc), "ConvertDocument " + s.WorkFolder, 0);
        const bool printed = rc == 0 && Document_Print(input, s.OutputPrinter);
        if (printed) {
            std::string bytes;
            int m = File_Read_Bytes(multi, bytes) ? Lenient_Int(bytes) : 0;
            if (m > 0) join_document_parts(output, s, m);
            // The print is done when its job came back as the output.
            const FileStamp after = File_Stamp(output);
            done = after.exists && !(after == before) ? 1 : 0;
        }
        if (printed && !done) {
            Log_Err("ConvertDocument: " + input + " was sent to " + s.OutputPrinter + " but " + output +
                    " did not come back");
            if (message.empty()) message = "変換できませんでした: " + Path_FileName(input);
        }
        // Nothing of the hand-off may outlive this call, printed or not.
        File_del(wtr);
        File_del(multi);
    }
    if (Str_UCase(Program_Name()) == "K3341") File_del(in.folder + in.base + ".GO");
    return done;
}

void ShowResult_Set(ShowResultFn fn) { g_show = fn ? fn : show_on_stdout; }
void ShowResult(const std::string& fileName) { g_show(fileName); }

namespace {

// Root, user folder, identity, defaults, settings file, work folder. False
// when the program must end: no identity and the user did not register, or
// (with `refused` set) a user folder that is not the user's alone.
bool prepare_user_and_settings(JobState& job, ConverterSettings& s, bool& refused) {
    job = JobState{};
    // The user's folder holds results and settings that are nobody else's:
    // created private before anything is written into it.
    Root_Init();
    std::string why;
    const int user_rc = Dir_Make_Private(Trv_Folders().user, &why);
    // Nothing is read from or written into a planted folder (a link, another
    // user's, one others may write): the job fails with the reason.
    refused = Private_Folder_Refused(user_rc);
    if (refused) {
        Job_Error(why);
        return false;
    }
    // Until the work folder is known the error log is the user's: an
    // installed program writes nothing beside itself.
    Log_Folder_Set(Trv_Folders().user);
    // The user's identity; without a registered ID headless runs go on (logged).
    if (!Uid_Init()) return false;
    job.UserFolder = Trv_Folders().user;
    s = ConverterSettings{};
    (void)LoadSettings(s, Settings_Path(job.UserFolder));
    if (Str_Trim(s.WorkFolder, kWhiteSpace).empty()) s.WorkFolder = job.UserFolder + "PdfWriter";
    s.WorkFolder = Folder_Slash(s.WorkFolder);
    // The converter's printer serves every user who has not chosen another.
    if (Str_Trim(s.OutputPrinter, kWhiteSpace).empty()) s.OutputPrinter = Install_Setting(kSetOutputPrinter, "");
    why.clear();
    const int work_rc = Dir_Make_Private(s.WorkFolder, &why);
    if (work_rc != 0 || ::access(s.WorkFolder.c_str(), W_OK) != 0) {
        const int e = work_rc ? work_rc : errno;
        // The error log cannot go into that folder: the user folder takes it,
        // and standard error carries the line in any case. (Never the
        // program's own folder: an installed program writes nothing beside itself.)
        Log_Folder_Set(user_rc == 0 ? job.UserFolder : s.WorkFolder);
        Job_Error("the work folder " + s.WorkFolder + " cannot be written: " +
                  (Private_Folder_Refused(work_rc) ? why : Err_Description(Err_FromErrno(e, s.WorkFolder))));
    } else {
        Log_Folder_Set(s.WorkFolder);
    }

    // "PDFimg" is a TIFF run whose pages are then wrapped into a PDF.
    if (s.OutputFormat == "PDFimg") {
        s.OutputFormat = "TIF";
        job.PdfImgMode = 1;
    }
    // No interpreter: the settings window comes with the windows; until then the message.
    if (!GsLocate()) Msg_Box("GS-Setup を実行してください");
    return true;
}

// A document named on the command line: converted or printed, then shown.
// The exit code.
int run_named_document(const std::vector<std::string>& parts, JobState& job, const ConverterSettings& s) {
    std::string output = parts.size() > 1 ? parts[1] : std::string();
    std::string message;
    const int done = ConvertDocument(parts[0], output, message);
    if (!message.empty()) Msg_Box(message);
    job.JobOutFile = output;
    job.JobPsFile = s.WorkFolder + Path_Split(output).base + ".PS";
    // A document that gave no output ends with a failure, and its window
    // opens empty rather than naming a file that is not there.
    if (!job.ExitAfterJob) ShowResult(done ? Path_FileName(output) : std::string());
    return done ? 0 : 1;
}

// Option words, then the hand-off file, else the clipboard tag.
void read_job_wishes(const std::vector<std::string>& parts, JobState& job, ConverterSettings& s) {
    for (const auto& p : parts) Option_Word(p, false);
    job.JobWtrFile = s.WorkFolder + "PRINT.WTR";
    job.JobOutFile.clear();
    job.JobPsFile.clear();
    if (File_Exist(job.JobWtrFile))
        read_hand_off(job, s);
    else
        read_clipboard_tag(job, s);
}

GsJob print_job_of(const std::string& commandLine, const JobState& job, const ConverterSettings& s,
                   const JobOrigin& origin, int stdinFd) {
    GsJob g;
    g.commandLine = commandLine;
    g.outFile = job.JobOutFile;
    g.workFolder = s.WorkFolder;
    g.nameMode = s.NameMode;
    g.format = s.OutputFormat;
    g.compression = s.Compression;
    g.resolution = s.Resolution;
    g.colour = s.ColorMode;
    g.printer = s.OutputPrinter;
    g.psFile = job.JobPsFile;
    g.autoConvert = s.AutoConvert;
    g.wtrFile = job.JobWtrFile;
    g.deletePs = 0;
    g.fileDate = s.FileDate;
    g.stdinFd = stdinFd;
    g.printJob = origin.id > 0;
    g.cupsTitle = origin.id > 0 ? origin.title : std::string();
    return g;
}

// A PDF of page images: the TIFF result wrapped into a PDF of its name.
void wrap_page_images(std::string& result, JobState& job, ConverterSettings& s) {
    std::string tif = s.WorkFolder + result;
    std::string pdf = s.WorkFolder + Path_Split(result).base + ".PDF";
    if (TIF2PDF(tif, pdf)) {
        File_del(tif);
        result = Path_FileName(pdf);
        job.JobOutFile = pdf;
    } else {
        Log_Err("PDFimg: the TIFF could not be wrapped into a PDF; kept " + tif);
    }
    if (Path_Split(result).ext == ".PDF") s.OutputFormat = "PDF";
}

} // namespace

int K3621_Run(const std::vector<std::string>& args, int stdinFd) {
    ConverterSettings& s = Settings();
    JobState& job = Job();
    bool refused = false;
    if (!prepare_user_and_settings(job, s, refused)) return refused ? 1 : 0;

    std::vector<std::string> parts = Cmd_Parts(args);
    for (std::size_t i = 2; i < parts.size(); ++i)
        if (is_exit_word(parts[i])) job.ExitAfterJob = true;
    // A first word that is neither a file nor an option word names a document
    // that is not there: said, and a failure, instead of an empty run.
    if (!parts[0].empty()) {
        if (File_Exist(parts[0])) return run_named_document(parts, job, s);
        if (word_of(parts[0]) == Word::None) {
            Msg_Box(parts[0] + " : ファイルが見つかりません");
            return 1;
        }
    }

    read_job_wishes(parts, job, s);
    const JobOrigin origin = Job_Origin_FromEnv();
    GsJob g = print_job_of(parts[0], job, s, origin, stdinFd);
    std::string result = GsRunJob(g);
    job.JobOutFile = g.outFile;
    job.JobPsFile = g.psFile;
    if (g.exitRequested) return 0;
    // A print job that gave no output ends with a failure, so that the
    // print server reports the job as failed.
    if (g.failed) return 1;
    if (job.PdfImgMode == 1 && !result.empty()) wrap_page_images(result, job, s);

    // Jobs of one document, then the result.
    if (!result.empty() && origin.id > 0 &&
        Assemble_Jobs(result, s.WorkFolder, s.OutputFormat, origin, Job_Queue_SameDocument(origin)) ==
            AssemblyStep::EndProgram)
        return 0;
    File_del(job.JobWtrFile);
    if (!result.empty() && job.ExitAfterJob) return 0;
    ShowResult(result);
    return 0;
}

} // namespace trv
