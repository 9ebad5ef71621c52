// Documents named on K3621's command line, end to end as a user meets it: an
// account of this machine runs K3621 with a workbook, a word-processor
// document, a text file or an image; the document is printed through its
// application (LibreOffice for office documents) onto the converter's queue
// of a private print server, comes back through the k3621 backend and ends
// as the named output with every page.
#include "converter/doc_print.h"
#include "print_server.h"
#include "shared/launch.h"
#include "shared/platform/printers.h"
#include "tests/shared/scripted_ui.h"

#include <cups/cups.h>
#include <gtest/gtest.h>

namespace {

using conv_test::Capture;
using conv_test::Pages;
using conv_test::Quiet;

constexpr const char* kQueue = "TRVDOC";
constexpr const char* kOther = "TRVOTHER"; // the server's default printer

class DocPrint : public ::testing::Test {
  protected:
    void SetUp() override {
        if (std::string why = conv_test::Print_Server_Missing(); !why.empty()) GTEST_SKIP() << why;
        ::chmod(dir_.str().c_str(), 0755);
        ASSERT_TRUE(server_.Start(dir_.str() + "cups/"));
        ASSERT_EQ(Quiet(server_.Cmd({trv_test::BinDir() + "k3621-setup-printer", kQueue})), 0);
        ASSERT_EQ(Quiet(server_.Cmd({"lpadmin", "-p", kOther, "-E", "-v", "k3621:/", "-m",
                                     "drv:///sample.drv/generic.ppd"})),
                  0);
        ASSERT_EQ(Quiet(server_.Cmd({"lpadmin", "-d", kOther})), 0);
        ASSERT_TRUE(user_.Create("k3621d" + std::to_string(::getpid() % 100000), dir_.str() + "home"));
    }
    // K3621 run by the account with `document`; its exit code, its standard error in `err`.
    int K3621(const std::string& document, std::string* err = nullptr,
              const std::vector<std::string>& env = {}) {
        trv::ProcessOptions opt;
        opt.stdin_path = "/dev/null";
        opt.stdout_path = dir_ / "k3621.out";
        opt.stderr_path = dir_ / "k3621.err";
        std::vector<std::string> vars{"CUPS_SERVER=" + server_.Sock(), "TRV_ETC=" + server_.Etc_Trv()};
        vars.insert(vars.end(), env.begin(), env.end());
        int rc = trv::Process_Run(user_.As(vars, {trv_test::BinDir() + "K3621", document}), opt).exit_code;
        if (err) (void)trv::File_Read_Bytes(dir_ / "k3621.err", *err);
        return rc;
    }
    std::string Fixture(const std::string& name) const {
        return trv_test::SourceDir() + "tests/converter/fixtures/" + name;
    }
    static std::string Text(const std::string& pdf) {
        std::string t = Capture({"pdftotext", "-layout", pdf, "-"});
        for (char& c : t)
            if (c == '\n' || c == '\f') c = ' ';
        return t;
    }
    // No hand-off file, counter or part is left in the work folder.
    void ExpectNoHandOffLeft() const {
        for (const char* f : {"PRINT.WTR", "MULTI.CNT", "mp.cnt"})
            EXPECT_FALSE(trv::File_Exist(user_.Work() + f)) << f;
    }

    trv_test::TempDir dir_;
    conv_test::PrintServer server_;
    conv_test::Account user_;
};

TEST_F(DocPrint, EveryDocumentTypeComesBackAsTheNamedOutputWithEveryPage) {
    // A text file of two pages and a small image, made here.
    std::string memo = dir_ / "memo.txt";
    ASSERT_EQ(trv::File_Write_All(memo, "Memo first page\n\fMemo second page\n"), 0);
    std::string png = dir_ / "stamp.png";
    ASSERT_EQ(Quiet({"gs", "-q", "-dSAFER", "-sDEVICE=png16m", "-r30", "-o", png, "-c",
                     "0 0 1 setrgbcolor 100 100 200 200 rectfill showpage"}),
              0);
    struct Case {
        std::string from, name;
        int pages;
        std::vector<std::string> texts;
    } cases[] = {
        {Fixture("three_sheets.xlsx"), "three_sheets.xlsx", 3, {"North", "South", "West"}},
        {Fixture("two_pages.odt"), "two_pages.odt", 2, {"report page one", "report page two"}},
        // Text goes through the converter's own text filter and stays text.
        {memo, "memo.txt", 2, {"Memo first page", "Memo second page"}},
        {png, "stamp.png", 1, {}},
    };
    for (const Case& c : cases) {
        const std::string doc = user_.Give(c.from, c.name);
        ASSERT_EQ(K3621(doc), 0) << c.name;
        const std::string out = user_.Work() + trv::Path_Split(c.name).base + ".PDF";
        EXPECT_EQ(Pages(out), c.pages) << c.name;
        const std::string text = Text(out);
        for (const std::string& t : c.texts)
            EXPECT_NE(text.find(t), std::string::npos) << c.name << ": " << text;
        ExpectNoHandOffLeft();
    }
    // LibreOffice leaves no lock file beside the documents it printed.
    for (const std::string& f : conv_test::Files(user_.Home()))
        EXPECT_EQ(f.find(".~lock"), std::string::npos) << f;
    // Printed again, the output is replaced by the new one.
    ASSERT_EQ(K3621(user_.Home() + "memo.txt"), 0);
    EXPECT_EQ(Pages(user_.Work() + "memo.PDF"), 2);
    // The converter's queue was the user's default only while printing.
    std::string lpoptions;
    (void)trv::File_Read_Bytes(user_.Home() + ".cups/lpoptions", lpoptions);
    EXPECT_EQ(lpoptions.find("Default"), std::string::npos) << lpoptions;
    EXPECT_NE(Capture(server_.Cmd({"lpstat", "-d"})).find(kOther), std::string::npos);
}

// A type the converter does not know prints through the print action of its
// application's desktop entry; the application prints on the default
// printer, which is the converter's for that time. An application that
// leaves parts of its document in the work folder and counts them in
// MULTI.CNT gets them joined into the output.
TEST_F(DocPrint, AnotherTypePrintsThroughItsApplicationsPrintAction) {
    const std::string data = user_.Home() + ".local/share/", config = user_.Home() + ".config/";
    ASSERT_TRUE(trv::Dir_Make(data + "applications"));
    ASSERT_TRUE(trv::Dir_Make(config));
    ASSERT_EQ(trv::File_Write_All(config + "mimeapps.list",
                                  "[Default Applications]\napplication/postscript=k3621-drawing.desktop\n"),
              0);
    const std::string app = user_.Home() + "drawing-app";
    ASSERT_EQ(trv::File_Write_All(data + "applications/k3621-drawing.desktop",
                                  "[Desktop Entry]\nType=Application\nName=Drawing\nExec=" + app +
                                      " %f\nMimeType=application/postscript;\nActions=Print;\n\n"
                                      "[Desktop Action Print]\nName=Print\nExec=" +
                                      app + " --print %f\n"),
              0);
    // A drawing whose content is PostScript (two pages) under a name of its own type.
    const std::string drawing = dir_ / "plan.k3draw";
    ASSERT_EQ(trv::File_Write_All(drawing, conv_test::PsJob("(Plan)", 2)), 0);
    const std::string print = "[ \"$1\" = --print ] || exit 9\n";
    const std::string parts = "w=\"$HOME/TRV/USERS/$(id -un)/PdfWriter\"\n"
                              "gs -q -dSAFER -sDEVICE=pdfwrite -o \"$w/1.PDF\" \"$2\"\n"
                              "gs -q -dSAFER -sDEVICE=pdfwrite -dLastPage=1 -o \"$w/2.PDF\" \"$2\"\n"
                              "printf 2 > \"$w/MULTI.CNT\"\n";
    struct Case {
        std::string what, script;
        int pages;
    } cases[] = {
        {"the job alone", print + "exec lp -t Drawing \"$2\"\n", 2},
        {"two counted parts", print + parts + "exec lp -t Drawing \"$2\"\n", 3},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(trv::File_Write_All(app, "#!/bin/sh\n" + c.script), 0);
        ::chmod(app.c_str(), 0755);
        ASSERT_EQ(Quiet({"chown", "-R", user_.Name() + ":", user_.Home()}), 0);
        std::string err;
        ASSERT_EQ(K3621(user_.Give(drawing, "plan.k3draw"), &err,
                        {"XDG_DATA_HOME=" + data, "XDG_CONFIG_HOME=" + config}),
                  0)
            << c.what << ": " << err;
        EXPECT_EQ(Pages(user_.Work() + "plan.PDF"), c.pages) << c.what;
        EXPECT_FALSE(trv::File_Exist(user_.Work() + "1.PDF")) << c.what;
        EXPECT_FALSE(trv::File_Exist(user_.Work() + "2.PDF")) << c.what;
        ExpectNoHandOffLeft();
    }
}

TEST_F(DocPrint, ADocumentThatNothingPrintsGivesItsMessageAndLeavesNothing) {
    std::string data = dir_ / "data.k3zz";
    ASSERT_EQ(trv::File_Write_All(data, std::string("\x01\x02\x03 binary", 10)), 0);
    std::string err;
    EXPECT_EQ(K3621(user_.Give(data, "data.k3zz"), &err), 1);
    EXPECT_NE(err.find("data.k3zz : 関連づけが設定されていません"), std::string::npos) << err;
    EXPECT_FALSE(trv::File_Exist(user_.Work() + "data.PDF"));
    ExpectNoHandOffLeft();
    EXPECT_EQ(server_.Jobs(), 0);
}

// A print whose job the converter's queue refuses (root's, here) ends as a
// failure with its message, not as a success without a file.
TEST_F(DocPrint, APrintThatNeverComesBackFails) {
    const std::string memo = dir_ / "memo.txt";
    ASSERT_EQ(trv::File_Write_All(memo, "Memo\n"), 0);
    trv::ProcessOptions opt;
    opt.stdin_path = "/dev/null";
    opt.stdout_path = "/dev/null";
    opt.stderr_path = dir_ / "root.err";
    const std::string root = dir_ / "root-trv/";
    trv::ProcessResult r = trv::Process_Run(
        server_.Cmd({"HOME=" + dir_.str(), "TRV_ROOT=" + root, trv_test::BinDir() + "K3621", memo}), opt);
    EXPECT_EQ(r.exit_code, 1);
    std::string err;
    (void)trv::File_Read_Bytes(dir_ / "root.err", err);
    EXPECT_NE(err.find("変換できませんでした: memo.txt"), std::string::npos) << err;
    EXPECT_EQ(server_.Jobs(), 0);
}

// Asked for a printer the server does not have, Set_Printer asks and the
// user's default stays what it was.
TEST_F(DocPrint, AMissingPrinterAsksAndLeavesTheDefaultAlone) {
    trv_test::TempDir home;
    const std::string old_home = std::getenv("HOME") ? std::getenv("HOME") : "";
    ::setenv("HOME", home.str().c_str(), 1);
    ::setenv("CUPS_SERVER", server_.Sock().c_str(), 1);
    cupsSetServer(server_.Sock().c_str());
    ASSERT_EQ(trv::Printer_User_Default_Set(kQueue), 0);
    trv::ScriptedUi ui;
    trv::Ui_Set(&ui);
    EXPECT_EQ(trv::Set_Printer("NOSUCH"), -1);
    ASSERT_EQ(ui.asked.size(), 1u);
    EXPECT_EQ(ui.asked[0].text, "Set_Printer :NOSUCH = PrinterName　が存在しません。Err !");
    EXPECT_EQ(ui.asked[0].buttons, trv::Buttons::YesNo);
    EXPECT_EQ(trv::Printer_User_Default(), kQueue);
    EXPECT_EQ(trv::Printer_Default(), kQueue);
    // A real printer becomes the default at once.
    EXPECT_EQ(trv::Set_Printer(kOther), 0);
    EXPECT_EQ(trv::Printer_Default(), kOther);
    trv::Ui_Set(nullptr);
    ::unsetenv("CUPS_SERVER");
    cupsSetServer(nullptr);
    ::setenv("HOME", old_home.c_str(), 1);
}

} // namespace
