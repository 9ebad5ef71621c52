// End to end through a private CUPS server that this test starts: the k3621
// backend receives jobs printed with lp and K3621 writes them into the work
// folder; several jobs of one document are assembled.
#include "conv_fixtures.h"
#include "converter/settings.h"
#include "shared/platform/printers.h"
#include "shared/platform/process.h"

#include <chrono>
#include <pwd.h>
#include <sys/stat.h>
#include <gtest/gtest.h>
#include <thread>

namespace {

constexpr const char* kPrinter = "TRVTEST";

class Cups : public ::testing::Test {
protected:
    void SetUp() override {
        if (::geteuid() != 0) GTEST_SKIP() << "a print server's backend runs as root only for root";
        if (!trv::File_Exist("/usr/sbin/cupsd")) GTEST_SKIP() << "cupsd is not installed";
        ::chmod(dir_.str().c_str(), 0755);
        trv::ProcessOptions opt;
        opt.stdout_path = dir_ / "sock.txt";
        trv::ProcessResult r = trv::Process_Run(
            {"/bin/sh", Script(), "start", dir_.str() + "cups", trv_test::BinDir() + "backend/k3621",
             trv_test::BinDir() + "K3621"},
            opt);
        ASSERT_TRUE(r.started && r.exit_code == 0) << "private cupsd did not start";
        started_ = true;
        ::setenv("CUPS_SERVER", (dir_.str() + "cups/cups.sock").c_str(), 1);
        // The set-up command adds the printer and writes it into the settings
        // of the folder root that the server hands to the backend.
        ::setenv("TRV_ROOT", (dir_.str() + "cups/root/").c_str(), 1);
        ASSERT_EQ(Run({trv_test::BinDir() + "k3621-setup-printer", kPrinter}), 0);
        ::unsetenv("TRV_ROOT");
        work_ = dir_.str() + "cups/root/USERS/root/PdfWriter/";
        trv::ConverterSettings s;
        ASSERT_EQ(trv::LoadSettings(s, dir_.str() + "cups/root/USERS/root/K3621.ini"), 1);
        ASSERT_EQ(s.OutputPrinter, kPrinter);
    }
    void TearDown() override {
        if (started_) (void)trv::Process_Run({"/bin/sh", Script(), "stop", dir_.str() + "cups"});
        ::unsetenv("CUPS_SERVER");
    }
    static std::string Script() { return trv_test::SourceDir() + "tests/converter/private_cupsd.sh"; }
    static int Run(const std::vector<std::string>& argv) {
        trv::ProcessOptions opt;
        opt.stdin_path = "/dev/null";
        opt.stdout_path = "/dev/null";
        return trv::Process_Run(argv, opt).exit_code;
    }
    void Settings(const trv::ConverterSettings& s) {
        trv::Dir_Make(work_);
        ASSERT_EQ(trv::SaveSettings(s, dir_.str() + "cups/root/USERS/root/K3621.ini"), 0);
    }
    // Waits until the queue is empty and `file` exists (at most 60 s).
    bool WaitFor(const std::string& file) {
        for (int i = 0; i < 600; ++i) {
            if (trv::Printer_Jobs(kPrinter) == 0 && trv::File_Exist(file)) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }
    std::string Ps(const std::string& name, const std::string& title, int pages) {
        std::string p = dir_ / name;
        EXPECT_EQ(trv::File_Write_All(p, conv_test::PsJob(title, pages)), 0);
        return p;
    }

    trv_test::TempDir dir_;
    bool started_ = false;
    std::string work_;
};

TEST_F(Cups, PostScriptAndPdfPrintedWithLpBecomeNamedPdfs) {
    ASSERT_EQ(Run({"lp", "-d", kPrinter, Ps("report.ps", "(Quarterly Report)", 2)}), 0);
    ASSERT_TRUE(WaitFor(work_ + "Quarterly_Report.PDF")) << "no output in " << work_;
    EXPECT_EQ(conv_test::Pages(work_ + "Quarterly_Report.PDF"), 2);

    // A PDF reaches the backend as PostScript made by the server's filters,
    // titled from the job title in UTF-8.
    std::string pdf = dir_ / "in.pdf";
    ASSERT_EQ(Run({"gs", "-q", "-dNOPAUSE", "-dBATCH", "-sDEVICE=pdfwrite", "-sOutputFile=" + pdf,
                   Ps("three.ps", "(x)", 3)}),
              0);
    ASSERT_EQ(Run({"lp", "-d", kPrinter, "-t", "月次レポート", pdf}), 0);
    ASSERT_TRUE(WaitFor(work_ + "月次レポート.PDF")) << "no output in " << work_;
    EXPECT_EQ(conv_test::Pages(work_ + "月次レポート.PDF"), 3);
}

TEST_F(Cups, EachJobIsConvertedAsTheUserWhoPrintedIt) {
    const passwd* nobody = ::getpwnam("nobody");
    if (!nobody) GTEST_SKIP() << "no account \"nobody\" on this machine";
    // One folder root for every user in this test: anyone may add a user folder.
    ::chmod((dir_.str() + "cups/root/USERS").c_str(), 01777);
    ASSERT_EQ(Run({"lp", "-U", "nobody", "-d", kPrinter, Ps("n.ps", "(Theirs)", 1)}), 0);
    std::string out = dir_.str() + "cups/root/USERS/nobody/PdfWriter/Theirs.PDF";
    ASSERT_TRUE(WaitFor(out));
    struct stat st {};
    ASSERT_EQ(::stat(out.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, nobody->pw_uid);
    EXPECT_FALSE(trv::File_Exist(work_ + "Theirs.PDF"));

    // A name without an account here: the job is refused, nothing is written.
    ASSERT_EQ(Run({"lp", "-U", "no-such-user-k3621", "-d", kPrinter, Ps("u.ps", "(Nobodys)", 1)}), 0);
    for (int i = 0; i < 300 && trv::Printer_Jobs(kPrinter) != 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(trv::Printer_Jobs(kPrinter), 0);
    EXPECT_FALSE(trv::Dir_Exist(dir_.str() + "cups/root/USERS/no-such-user-k3621"));
}

TEST_F(Cups, ThreeJobsOfOneDocumentAreAssembled) {
    for (const char* format : {"PDF", "TIF"}) {
        trv::ConverterSettings s;
        s.OutputFormat = format;
        s.OutputPrinter = kPrinter;
        Settings(s);
        // Held back so that the queue counts all three, as when one document
        // is printed as several jobs.
        ASSERT_EQ(Run({"cupsdisable", kPrinter}), 0);
        for (int i = 1; i <= 3; ++i)
            ASSERT_EQ(Run({"lp", "-d", kPrinter, Ps("p.ps", "(Part " + std::to_string(i) + ")", i)}), 0);
        EXPECT_EQ(trv::Printer_Jobs(kPrinter), 3);
        ASSERT_EQ(Run({"cupsenable", kPrinter}), 0);
        std::string result = work_ + "Part_3." + format;
        ASSERT_TRUE(WaitFor(result)) << format;

        EXPECT_FALSE(trv::File_Exist(work_ + "mp.cnt")) << format;
        if (std::string(format) == "TIF") {
            // Joined by the fax library under the last job's name, in printing order.
            EXPECT_EQ(conv_test::Pages(result), 1 + 2 + 3);
            EXPECT_FALSE(trv::File_Exist(work_ + "1.TIF"));
            EXPECT_FALSE(trv::File_Exist(work_ + "2.TIF"));
        } else {
            // No PDF appender yet: the parts the first two jobs parked stay, no page is lost.
            EXPECT_EQ(conv_test::Pages(result), 3);
            EXPECT_EQ(conv_test::Pages(work_ + "1.PDF"), 1);
            EXPECT_EQ(conv_test::Pages(work_ + "2.PDF"), 2);
        }
    }
}

} // namespace
