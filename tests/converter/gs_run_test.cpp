// Print jobs and documents through the real Ghostscript: names, formats,
// the arguments the interpreter receives, and the files it leaves.
#include "conv_fixtures.h"
#include "converter/gs_engine.h"
#include "converter/page_names.h"
#include "converter/settings.h"
#include "converter/startup.h"
#include "shared/base/codepage.h"
#include "shared/base/install_settings.h"
#include "shared/platform/process.h"
#include "tests/shared/scripted_ui.h"

#include <cctype>
#include <cups/cups.h>
#include <gtest/gtest.h>

namespace {

using conv_test::Magic;
using conv_test::Pages;

// Runs the entry procedure in this process with `ps` on standard input.
void RunJob(const conv_test::Root& r, const std::string& ps, const std::vector<std::string>& args = {}) {
    // The job is written to a file first so that the entry procedure reads a real descriptor. An
    // ASSERT failure here returns only from this helper, and the test goes on.
    std::string job = r.path("job.ps");
    ASSERT_EQ(trv::File_Write_All(job, ps), 0);
    int fd = ::open(job.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    // The return value is dropped here. Tests that check the exit status call K3621_Run directly.
    trv::K3621_Run(args, fd);
    ::close(fd);
}

// Used for runs driven only by their arguments (an option word, a document path), with nothing on
// standard input.
void RunNoInput(const std::vector<std::string>& args) {
    int fd = ::open("/dev/null", O_RDONLY);
    trv::K3621_Run(args, fd);
    ::close(fd);
}

// A missing log is not an error: the read result is ignored and the text is then empty. The bytes
// are converted from the ANSI code page to UTF-8 so that Japanese messages can be matched against
// the literals in these tests.
std::string ErrLog(const conv_test::Root& r) {
    std::string b;
    (void)trv::File_Read_Bytes(r.work() + "K3621.ERR", b);
    return trv::Ansi_ToUtf8(b);
}

// This test runs the built program as a child process, not K3621_Run. The job goes to its standard
// input, and its standard output is captured to a file.
TEST(PrintJob, ThreePagesOnStandardInputOfTheProgram) {
    conv_test::Root r;
    std::string job = r.path("job.ps");
    ASSERT_EQ(trv::File_Write_All(job, conv_test::PsJob("(My Report)", 3)), 0);
    trv::ProcessOptions opt;
    opt.stdin_path = job;
    opt.stdout_path = r.path("stdout.txt");
    trv::ProcessResult res = trv::Process_Run({trv_test::BinDir() + "K3621"}, opt);
    ASSERT_TRUE(res.started);
    EXPECT_EQ(res.exit_code, 0);
    // The title "My Report" gives the name "My_Report": the space becomes '_'. The PS copy is kept
    // beside the PDF.
    EXPECT_EQ(Magic(r.work() + "My_Report.PS"), "PS");
    EXPECT_EQ(Magic(r.work() + "My_Report.PDF"), "PDF");
    EXPECT_EQ(Pages(r.work() + "My_Report.PDF"), 3);
    std::string out;
    ASSERT_TRUE(trv::File_Read_Bytes(r.path("stdout.txt"), out));
    // The program prints the result's full path followed by one newline.
    EXPECT_EQ(out, r.work() + "My_Report.PDF\n");
}

struct FormatCase {
    const char *format, *compression, *colour;
    std::vector<std::string> device_args;  // what follows -dSAFER up to -sPAPERSIZE
    const char* magic;
    // True for devices writing one file per page: the first page keeps the plain name, and later
    // pages are named by Gs_PagePath.
    bool one_page_per_file;
};

class Formats : public ::testing::TestWithParam<FormatCase> {};

TEST_P(Formats, DeviceArgumentsAndValidFiles) {
    const FormatCase& c = GetParam();
    conv_test::Root r;
    // Makes the interpreter's arguments recordable, so that GsArgs below can return them.
    r.RecordGs();
    trv::ConverterSettings s;
    s.OutputFormat = c.format;
    s.Compression = c.compression;
    s.ColorMode = c.colour;
    r.Settings(s);
    RunJob(r, conv_test::PsJob("(Fmt)", 3));

    std::vector<std::string> args = r.GsArgs();
    // At least the four fixed flags, one device word, the resolution, the paper and the input.
    ASSERT_GE(args.size(), 8u);
    std::vector<std::string> expected{"-q", "-dNOPAUSE", "-dBATCH", "-dSAFER"};
    expected.insert(expected.end(), c.device_args.begin(), c.device_args.end());
    expected.push_back("-sPAPERSIZE=a4");
    // Only the leading arguments up to -sPAPERSIZE are compared. The output argument that follows
    // is not checked here.
    EXPECT_EQ(std::vector<std::string>(args.begin(), args.begin() + expected.size()), expected);
    EXPECT_EQ(args.back(), r.work() + "Fmt.PS");

    // Outputs are named after the title "Fmt", with the format text as the extension, e.g.
    // "Fmt.JPG".
    std::string out = r.work() + "Fmt." + c.format;
    EXPECT_EQ(Magic(out), c.magic);
    // With 3 pages and one file per page: Fmt.PNG holds page 1, Fmt_2.PNG and Fmt_3.PNG follow,
    // and no Fmt_4.PNG exists.
    if (c.one_page_per_file) {
        EXPECT_EQ(conv_test::ImageCount(out), 1) << "page 1 alone in " << out;
        EXPECT_EQ(Magic(trv::Gs_PagePath(out, 2)), c.magic);
        EXPECT_EQ(Magic(trv::Gs_PagePath(out, 3)), c.magic);
        EXPECT_FALSE(trv::File_Exist(trv::Gs_PagePath(out, 4)));
    } else {
        EXPECT_EQ(Pages(out), 3);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, Formats,
    ::testing::Values(
        FormatCase{"TIF", "G3", "mono", {"-sDEVICE=tiffg3", "-r200"}, "TIF", false},
        FormatCase{"TIF", "G4", "mono", {"-sDEVICE=tiffg4", "-r200"}, "TIF", false},
        FormatCase{"TIF", "PB", "mono", {"-sDEVICE=tiffpack", "-r200"}, "TIF", false},
        FormatCase{"TIF", "G4", "color", {"-sDEVICE=tiff24nc", "-r200"}, "TIF", false},
        FormatCase{"PNG", "G3", "color", {"-sDEVICE=png16m", "-r200"}, "PNG", true},
        FormatCase{"JPG", "G4", "color", {"-sDEVICE=jpeg", "-r200", "-dJPEGQ=75"}, "JPG", true},
        FormatCase{"BMP", "G3", "mono", {"-sDEVICE=bmpmono", "-r200"}, "BMP", true},
        FormatCase{"PCX", "G3", "color", {"-sDEVICE=pcx24b", "-r200"}, "PCX", true},
        // No GIF device: BMP pages under a private name become the GIF pages.
        FormatCase{"GIF", "G3", "color", {"-sDEVICE=bmp16m", "-r200"}, "GIF", true}),
    [](const auto& info) {
        // Colour is part of the name here, since a format and compression alone do not tell every
        // row apart.
        std::string n;
        for (char c : std::string(std::string(info.param.format) + "_" + info.param.compression + "_" + info.param.colour)) n += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return n + "_" + std::to_string(info.index);
    });

// "PS" only keeps a copy of the job. "PDFimg" gives a PDF with every page and leaves no TIF under
// the title's name.
TEST(PrintJob, FormatsWithoutAnInterpreterRun) {
    conv_test::Root r;
    trv::ConverterSettings s;
    s.OutputFormat = "PS";
    r.Settings(s);
    RunJob(r, conv_test::PsJob("(Copy)", 1));
    EXPECT_EQ(Magic(r.work() + "Copy.PS"), "PS");

    // The same Root is reused; rewriting the settings is enough to change the format for the next
    // run.
    s.OutputFormat = "PDFimg";
    r.Settings(s);
    RunJob(r, conv_test::PsJob("(Img)", 2));
    EXPECT_EQ(Pages(r.work() + "Img.PDF"), 2);
    EXPECT_FALSE(trv::File_Exist(r.work() + "Img.TIF"));
}

TEST(PrintJob, HandOffFileNamesTheOutputAndIsDeleted) {
    conv_test::Root r;
    RunNoInput({"/TIF"});  // creates the work folder
    // The hand-off file holds a name and a "/" option word, with a CRLF ending. The result takes
    // that name, not the job's title.
    ASSERT_EQ(trv::File_Write_All(r.work() + "PRINT.WTR", "z.PDF/BAT\r\n"), 0);
    RunJob(r, conv_test::PsJob("(Ignored)", 1));
    EXPECT_EQ(Magic(r.work() + "z.PDF"), "PDF");
    EXPECT_EQ(Magic(r.work() + "z.PS"), "PS");
    EXPECT_FALSE(trv::File_Exist(r.work() + "Ignored.PDF"));
    EXPECT_FALSE(trv::File_Exist(r.work() + "PRINT.WTR"));

    // A full path with no line ending is accepted too, and the option word after "/" is "GIF".
    ASSERT_EQ(trv::File_Write_All(r.work() + "PRINT.WTR", r.work() + "g.JPG/GIF"), 0);
    RunJob(r, conv_test::PsJob("(Ignored)", 1));
    EXPECT_EQ(Magic(r.work() + "g.JPG"), "JPG");  // "GIF" selects JPG
}

// The settings ask for TIF, but an option word given to the run takes precedence over them.
TEST(PrintJob, OptionWordsOnTheCommandLine) {
    conv_test::Root r;
    trv::ConverterSettings s;
    s.OutputFormat = "TIF";
    r.Settings(s);
    RunJob(r, conv_test::PsJob("(Opt)", 1), {"/PDF"});
    EXPECT_EQ(Magic(r.work() + "Opt.PDF"), "PDF");
    // "/GIF" on the command line gives JPG, as it does in the hand-off file.
    RunJob(r, conv_test::PsJob("(Opt)", 1), {"/GIF"});
    EXPECT_EQ(Magic(r.work() + "Opt.JPG"), "JPG");
}

// Ghostscript failing on a job leaves nothing under the result's name (an
// earlier file of that name stays as it was), keeps the job, says why, and
// the program fails so that the print server marks the job failed.
TEST(PrintJob, AFailedConversionLeavesNoResultAndFails) {
    // Each format gets a fresh Root, so files left by one round cannot satisfy the next.
    for (const char* format : {"PDF", "PNG", "TIF"}) {
        conv_test::Root r;
        trv::ConverterSettings s;
        s.OutputFormat = format;
        r.Settings(s);
        // A file already carrying the result's name must come through the failed run byte for
        // byte.
        const std::string earlier = r.work() + "Garbage." + format;
        ASSERT_TRUE(trv::Dir_Make(r.work()));
        ASSERT_EQ(trv::File_Write_All(earlier, "an earlier result"), 0);
        std::string job = r.path("job.ps");
        // A PostScript header and a title comment, followed by tokens the interpreter cannot run.
        ASSERT_EQ(trv::File_Write_All(job, "%!PS\n%%Title: (Garbage)\n\x01\x02 ]]] {{ /nosuchop\n"), 0);
        int fd = ::open(job.c_str(), O_RDONLY);
        ASSERT_GE(fd, 0);
        // The failed conversion must make the run return 1.
        EXPECT_EQ(trv::K3621_Run({}, fd), 1) << format;
        ::close(fd);
        std::string kept;
        ASSERT_TRUE(trv::File_Read_Bytes(earlier, kept));
        EXPECT_EQ(kept, "an earlier result") << format;
        EXPECT_EQ(Magic(r.work() + "Garbage.PS"), "PS") << format;
        // Sorted, because the comparison with conv_test::Files is of whole ordered lists.
        std::vector<std::string> left{"Garbage.PS", "Garbage." + std::string(format), "K3621.ERR"};
        std::sort(left.begin(), left.end());
        EXPECT_EQ(conv_test::Files(r.work()), left) << format;  // no temporary, no page file
        // The log gives the interpreter's exit status.
        EXPECT_NE(ErrLog(r).find("Ghostscript ended with status 1"), std::string::npos) << format;
    }
}

// An interpreter stopped by a signal is named with it: the processor-time
// limit the print path sets is a reason a user can act on, "status -1" is not.
TEST(PrintJob, AnInterpreterEndedBySignalSaysHow) {
    // Each signal paired with the text the error log must contain for it.
    const struct {
        const char* signal;
        const char* says;
    } cases[] = {
        {"XCPU", "Ghostscript used up the processor time it may take (PRINT_TIME_LIMIT when printed)"},
        {"TERM", "Ghostscript was ended by signal 15 (Terminated)"},
    };
    for (const auto& c : cases) {
        conv_test::Root r;
        const std::string script = r.path("gs-signal.sh");
        // The script kills itself with the given signal. "ulimit -c 0" keeps SIGXCPU, which dumps
        // core by default, from leaving a core file.
        ASSERT_EQ(trv::File_Write_All(script, std::string("#!/bin/sh\nulimit -c 0\nkill -") + c.signal + " $$\n"), 0);
        ASSERT_EQ(::chmod(script.c_str(), 0755), 0);
        // GS/GS.TXT under the root names the interpreter to run; its whole content is the script's
        // path.
        ASSERT_TRUE(trv::Dir_Make(r.root() + "GS/"));
        ASSERT_EQ(trv::File_Write_All(r.root() + "GS/GS.TXT", script), 0);
        std::string job = r.path("job.ps");
        ASSERT_EQ(trv::File_Write_All(job, conv_test::PsJob("(Signalled)", 1)), 0);
        int fd = ::open(job.c_str(), O_RDONLY);
        ASSERT_GE(fd, 0);
        // A signalled interpreter counts as a failure, so the run returns 1.
        EXPECT_EQ(trv::K3621_Run({}, fd), 1) << c.signal;
        ::close(fd);
        EXPECT_NE(ErrLog(r).find(c.says), std::string::npos) << c.signal << ErrLog(r);
    }
}

// A PDF job without pages (Ghostscript would make one blank page of it) or
// with pages that cannot be read fails with its reason and leaves no result.
TEST(PrintJob, APdfJobWithoutReadablePagesFails) {
    // The page tree lists object 5 0 R, which is never defined, and claims 2 pages while only one
    // exists.
    const std::string pages_gone = "%PDF-1.4\n1 0 obj << /Type /Catalog /Pages 2 0 R >> endobj\n"
                                   "2 0 obj << /Type /Pages /Kids [3 0 R 5 0 R] /Count 2 >> endobj\n"
                                   "3 0 obj << /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] >> endobj\n"
                                   "trailer << /Root 1 0 R >>\n%%EOF\n";
    // A page tree with no pages at all.
    const std::string no_pages = "%PDF-1.4\n1 0 obj << /Type /Catalog /Pages 2 0 R >> endobj\n"
                                 "2 0 obj << /Type /Pages /Kids [] /Count 0 >> endobj\n"
                                 "trailer << /Root 1 0 R >>\n%%EOF\n";
    // Each case runs in its own Root, so no output from the other case is left to be seen.
    for (const auto& [name, pdf] : {std::pair{"no pages", no_pages}, std::pair{"a page gone", pages_gone}}) {
        conv_test::Root r;
        std::string job = r.path("job.pdf");
        ASSERT_EQ(trv::File_Write_All(job, pdf), 0);
        int fd = ::open(job.c_str(), O_RDONLY);
        ASSERT_GE(fd, 0);
        EXPECT_EQ(trv::K3621_Run({}, fd), 1) << name;
        ::close(fd);
        EXPECT_NE(ErrLog(r).find("the print job is empty or damaged"), std::string::npos) << name << ErrLog(r);
        // No file in the work folder may carry ".PDF" in its name.
        for (const std::string& f : conv_test::Files(r.work()))
            EXPECT_EQ(f.find(".PDF"), std::string::npos) << name << ": " << f;
    }
}

// A user without a registered ID is told once, in the user's own folder:
// nothing is written beside the program, and the job is converted.
TEST(PrintJob, AnUnregisteredUserIsToldOnceInTheirOwnFolder) {
    conv_test::Root r;
    // The log beside the executable is read before and after the runs. Missing files read as empty
    // both times, so "unchanged" also covers "never created".
    const std::string beside = trv::Exe_Folder() + "K3621.ERR";
    std::string before, after;
    (void)trv::File_Read_Bytes(beside, before);
    RunJob(r, conv_test::PsJob("(One)", 1));
    RunJob(r, conv_test::PsJob("(Two)", 1));
    (void)trv::File_Read_Bytes(beside, after);
    EXPECT_EQ(after, before);
    std::string log;
    // The notice goes to the user's folder. The find/rfind pair checks that it appears exactly
    // once over both runs.
    ASSERT_TRUE(trv::File_Read_Bytes(r.user() + "K3621.ERR", log));
    EXPECT_NE(log.find("Trv_uid_get"), std::string::npos);
    EXPECT_EQ(log.find("Trv_uid_get"), log.rfind("Trv_uid_get"));
    // The second job is still converted despite the missing ID.
    EXPECT_EQ(Pages(r.work() + "Two.PDF"), 1);
}

// The machine's converter printer serves every user whose settings name none.
TEST(PrintJob, TheMachinesPrinterUnlessTheUserChoseAnother) {
    conv_test::Root r;
    // TRV_ETC points the install settings at a temporary folder, so the machine's real file is not
    // touched.
    conv_test::EtcDir etc;
    ::setenv("TRV_ETC", etc.str().c_str(), 1);
    // Seeded with another key and an older printer value, so the save below has to replace the
    // value in place.
    ASSERT_EQ(trv::File_Write_All(etc / "TRV_INSTALL.ini",
                                  "CIPHER_KEY=k\n" + std::string(trv::kSetOutputPrinter) + "=Old\n"),
              0);
    ASSERT_EQ(trv::Install_Setting_Save_System(trv::kSetOutputPrinter, "Office"), 0);
    std::string text;
    ASSERT_TRUE(trv::File_Read_Bytes(etc / "TRV_INSTALL.ini", text));
    EXPECT_EQ(text, "CIPHER_KEY=k\nOUTPUT_PRINTER=Office\n");  // replaced in place, other keys kept

    // With no user settings, the machine's printer is loaded. Once the user names one, that name
    // wins.
    RunNoInput({});
    EXPECT_EQ(trv::Settings().OutputPrinter, "Office");
    trv::ConverterSettings mine;
    mine.OutputPrinter = "Mine";
    r.Settings(mine);
    RunNoInput({});
    EXPECT_EQ(trv::Settings().OutputPrinter, "Mine");
    ::unsetenv("TRV_ETC");
}

TEST(PrintJob, HostileTitlesStayFileNamesInTheWorkFolder) {
    conv_test::Root r;
    // The current directory becomes an empty folder. Any shell command hidden in a title, such as
    // "touch x", would leave a file there.
    trv_test::TempDir cwd;
    char old[4096];
    ASSERT_NE(::getcwd(old, sizeof old), nullptr);
    ASSERT_EQ(::chdir(cwd.str().c_str()), 0);
    RunJob(r, conv_test::PsJob("($(touch x))", 1));
    RunJob(r, conv_test::PsJob("(../../etc/passwd)", 1));
    RunJob(r, conv_test::PsJob("(`touch y`; rm -rf z)", 1));
    // The old directory is restored before the checks, so later tests run from where they started.
    ASSERT_EQ(::chdir(old), 0);
    EXPECT_TRUE(conv_test::Files(cwd.str()).empty());
    for (const std::string& f : conv_test::Files(r.work()))
        EXPECT_EQ(f.find('/'), std::string::npos) << f;  // nothing outside or below the work folder
    // The root may only hold the job, K3621-prefixed entries and USERS-prefixed entries.
    for (const std::string& f : conv_test::Files(r.root()))
        EXPECT_TRUE(f == "job.ps" || f.rfind("K3621", 0) == 0 || f.rfind("USERS", 0) == 0) << f;
    // The title is kept literally, except that the space becomes '_'.
    EXPECT_EQ(Magic(r.work() + "$(touch_x).PDF"), "PDF");
}

TEST(PrintJob, ManualNamingAsksAndConfirmsReplacing) {
    conv_test::Root r;
    trv::ConverterSettings s;
    // "手動" turns on manual naming: the name comes from the UI's input, not from the title.
    s.NameMode = "手動";
    r.Settings(s);
    // The scripted UI is installed by pointer and must be cleared again before it goes out of
    // scope.
    trv::ScriptedUi ui;
    trv::Ui_Set(&ui);
    // A name without an extension gets the automatic name's ".PDF".
    ui.inputs = {r.work() + "chosen"};
    RunJob(r, conv_test::PsJob("(Auto)", 1));
    EXPECT_EQ(Magic(r.work() + "chosen.PDF"), "PDF");  // the automatic name's extension is added
    EXPECT_FALSE(trv::File_Exist(r.work() + "Auto.PDF"));

    // The name exists: "No" asks again, the second name is taken.
    ui.inputs = {r.work() + "chosen.PDF", r.work() + "other.PDF"};
    // "No" to the replace prompt makes the program ask for a name again, which takes the second
    // input.
    ui.answers = {trv::Answer::No};
    RunJob(r, conv_test::PsJob("(Auto)", 1));
    EXPECT_EQ(Magic(r.work() + "other.PDF"), "PDF");
    bool asked = false;
    // The replace prompt must have been shown with exactly this text.
    for (const auto& a : ui.asked) asked |= a.text == "同じファイルが存在します．上書きしますか";
    EXPECT_TRUE(asked);
    trv::Ui_Set(nullptr);
}

TEST(Document, PostScriptWithSpacesAndQuotesIsConvertedAtOnce) {
    conv_test::Root r;
    r.RecordGs();
    // The folder name has a space. The quotes around the argument below must be removed before the
    // path is used.
    std::string doc = r.path("My Docs") + "/a.ps";
    ASSERT_EQ(trv::File_Write_All(doc, conv_test::PsJob("(T)", 2)), 0);
    // A document path given as the only argument is converted directly, with nothing read from
    // standard input.
    RunNoInput({"\"" + doc + "\""});
    EXPECT_EQ(Pages(r.work() + "a.PDF"), 2);
    // The interpreter read a copy without spaces, which is gone afterwards.
    std::string input = r.GsArgs().back();
    EXPECT_EQ(input.find(' '), std::string::npos);
    // The copy's name contains "$$$.ps" and must be removed once the conversion is done.
    EXPECT_NE(input.find("$$$.ps"), std::string::npos);
    EXPECT_FALSE(trv::File_Exist(input));

    std::string out = r.path("out dir") + "/b.tif";
    // Arguments: document, output path, then "BAT". The output folder's name contains a space.
    RunNoInput({doc, out, "BAT"});
    EXPECT_EQ(Magic(out), "TIF");  // the output's extension chose the format, as written
    EXPECT_EQ(Pages(out), 2);

    // "%" in a name is a plain character, not a page-number pattern of the interpreter.
    std::string pct = r.path("100%_%d.pdf");
    RunNoInput({doc, pct});
    EXPECT_EQ(Pages(pct), 2);
}

TEST(Document, RefusedAndUnprintableDocumentsLeaveNothingBehind) {
    conv_test::Root r;
    // A document named .exe and starting with "MZ" is refused with a message, and nothing is
    // produced.
    std::string exe = r.path("tool.exe");
    ASSERT_EQ(trv::File_Write_All(exe, "MZ"), 0);
    RunNoInput({exe});
    EXPECT_NE(ErrLog(r).find("EXEは変換できません"), std::string::npos);
    EXPECT_FALSE(trv::File_Exist(r.work() + "tool.PDF"));

    // Plain text needs a printer. With none set, the log asks for one.
    std::string txt = r.path("memo.txt");
    ASSERT_EQ(trv::File_Write_All(txt, "hello"), 0);
    RunNoInput({txt});
    EXPECT_NE(ErrLog(r).find("プリンタを指定してください"), std::string::npos);

    trv::ConverterSettings s;
    s.OutputPrinter = "K3621";
    r.Settings(s);
    // No print server here: the printer is asked about and the print refused.
    ::setenv("CUPS_SERVER", r.path("no-server.sock").c_str(), 1);
    cupsSetServer(r.path("no-server.sock").c_str());
    RunNoInput({txt});
    ::unsetenv("CUPS_SERVER");
    cupsSetServer(nullptr);
    // The log shows that the printer was set and the print was attempted.
    EXPECT_NE(ErrLog(r).find("Set_Printer :K3621 = PrinterName"), std::string::npos) << ErrLog(r);
    EXPECT_NE(ErrLog(r).find("Shell_Print: " + txt), std::string::npos) << ErrLog(r);
    // A refused print leaves no result, no hand-off file and no MULTI.CNT.
    EXPECT_FALSE(trv::File_Exist(r.work() + "memo.PDF"));
    EXPECT_FALSE(trv::File_Exist(r.work() + "PRINT.WTR"));
    EXPECT_FALSE(trv::File_Exist(r.work() + "MULTI.CNT"));
}

} // namespace
