// End to end through a private CUPS server that this test starts, as real
// use looks: accounts made with useradd print with lp, the k3621 backend runs
// K3621 as each of them with real Ghostscript, and the results land in their
// own homes. Several users, several documents at once, failing jobs and
// refused accounts.
#include "conv_fixtures.h"
#include "converter/settings.h"
#include "shared/platform/printers.h"
#include "shared/platform/process.h"

#include <chrono>
#include <cups/cups.h>
#include <pwd.h>
#include <sys/stat.h>
#include <gtest/gtest.h>
#include <thread>

namespace {

constexpr const char* kPrinter = "TRVTEST";

using conv_test::Capture;
using conv_test::Magic;
using conv_test::Pages;

// A PostScript job of one page per text; `title_line` as in PsJob.
std::string PsPages(const std::string& title_line, const std::vector<std::string>& texts) {
    std::string ps = "%!PS-Adobe-3.0\n";
    if (!title_line.empty()) ps += "%%Title: " + title_line + "\n";
    ps += "%%Pages: " + std::to_string(texts.size()) + "\n%%EndComments\n";
    for (std::size_t p = 0; p < texts.size(); ++p) {
        ps += "%%Page: " + std::to_string(p + 1) + " " + std::to_string(p + 1) + "\n";
        ps += "/Helvetica findfont 24 scalefont setfont 72 720 moveto (" + texts[p] + ") show showpage\n";
    }
    return ps + "%%EOF\n";
}

struct Account {
    std::string name, home;
    uid_t uid = 0;
};

class Cups : public ::testing::Test {
protected:
    void SetUp() override {
        if (::geteuid() != 0) GTEST_SKIP() << "a print server's backend runs as root only for root";
        if (!trv::File_Exist("/usr/sbin/cupsd") || !trv::File_Exist("/usr/sbin/useradd"))
            GTEST_SKIP() << "cupsd or useradd is not installed";
        ::chmod(dir_.str().c_str(), 0755);
        trv::ProcessOptions opt;
        opt.stdout_path = dir_ / "sock.txt";
        trv::ProcessResult r = trv::Process_Run(
            {"/bin/sh", Script(), "start", Cupsd(), trv_test::BinDir() + "backend/k3621", trv_test::BinDir() + "K3621"},
            opt);
        ASSERT_TRUE(r.started && r.exit_code == 0) << "private cupsd did not start";
        started_ = true;
        ::setenv("CUPS_SERVER", (Cupsd() + "cups.sock").c_str(), 1);
        // libcups keeps the server it used last: this test's server is another.
        cupsSetServer((Cupsd() + "cups.sock").c_str());
        ::setenv("TRV_ETC", (Cupsd() + "etc-trv").c_str(), 1);
        ASSERT_EQ(Run({trv_test::BinDir() + "k3621-setup-printer", kPrinter}), 0);
        ::unsetenv("TRV_ETC");
        // Two ordinary accounts of this machine, with homes of their own.
        const std::string tag = std::to_string(::getpid() % 100000);
        for (const char* who : {"a", "b"}) {
            Account acc{"k3621t" + tag + who, dir_.str() + "home-" + who, 0};
            (void)Run({"userdel", acc.name});
            ASSERT_EQ(Run({"useradd", "-m", "-d", acc.home, "-s", "/bin/sh", acc.name}), 0) << acc.name;
            const passwd* pw = ::getpwnam(acc.name.c_str());
            ASSERT_NE(pw, nullptr);
            acc.uid = pw->pw_uid;
            users_.push_back(acc);
        }
    }
    void TearDown() override {
        if (started_) (void)trv::Process_Run({"/bin/sh", Script(), "stop", Cupsd()});
        for (const Account& a : users_) (void)Run({"userdel", a.name});
        ::unsetenv("CUPS_SERVER");
        cupsSetServer(nullptr);
    }
    std::string Cupsd() const { return dir_.str() + "cups/"; }
    static std::string Script() { return trv_test::SourceDir() + "tests/converter/private_cupsd.sh"; }
    static int Run(const std::vector<std::string>& argv, const std::string& in = "/dev/null") {
        trv::ProcessOptions opt;
        opt.stdin_path = in;
        opt.stdout_path = "/dev/null";
        opt.stderr_path = "/dev/null";
        return trv::Process_Run(argv, opt).exit_code;
    }
    int Lp(const std::string& user, const std::string& file, const std::string& title = {}) {
        std::vector<std::string> argv{"lp", "-U", user, "-d", kPrinter};
        if (!title.empty()) argv.insert(argv.end(), {"-t", title});
        argv.push_back(file);
        return Run(argv);
    }
    static std::string UserFolder(const Account& a) { return a.home + "/TRV/USERS/" + a.name + "/"; }
    static std::string Work(const Account& a) { return UserFolder(a) + "PdfWriter/"; }
    // Waits until the queue holds no active job (at most 120 s).
    static bool WaitIdle() {
        for (int i = 0; i < 1200; ++i) {
            if (trv::Printer_Queue_Count(kPrinter) == 0) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }
    std::string File(const std::string& name, const std::string& bytes) {
        std::string p = dir_ / name;
        EXPECT_EQ(trv::File_Write_All(p, bytes), 0);
        ::chmod(p.c_str(), 0644);
        return p;
    }
    // A PDF with text in a Japanese font, as an office application prints it.
    std::string JapanesePdf(const std::string& name, const std::string& text) {
        std::string p = dir_ / name;
        EXPECT_EQ(Run({trv_test::BinDir() + "../tests/k3621_test_pdf", p, text}), 0);
        return p;
    }
    std::string CupsLog() const {
        std::string text;
        (void)trv::File_Read_Bytes(Cupsd() + "log/error_log", text);
        return text;
    }
    static bool PrinterEnabled(const std::string& printer = kPrinter) {
        std::string s = Capture({"lpstat", "-p", printer});
        return s.find("enabled") != std::string::npos && s.find("disabled") == std::string::npos;
    }
    // Settings of a user, owned by that user as K3621 would have written them.
    void Settings(const Account& a, const trv::ConverterSettings& s) {
        ASSERT_TRUE(trv::Dir_Make(Work(a)));
        ASSERT_EQ(trv::SaveSettings(s, UserFolder(a) + "K3621.ini"), 0);
        ASSERT_EQ(Run({"chown", "-R", a.name + ":", a.home + "/TRV"}), 0);
    }
    static mode_t Mode(const std::string& path) {
        struct stat st {};
        return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
    }
    static uid_t Owner(const std::string& path) {
        struct stat st {};
        return ::stat(path.c_str(), &st) == 0 ? st.st_uid : static_cast<uid_t>(-1);
    }
    static std::vector<std::string> Pdfs(const std::string& folder) {
        std::vector<std::string> out;
        for (const std::string& f : conv_test::Files(folder))
            if (f.size() > 4 && f.compare(f.size() - 4, 4, ".PDF") == 0) out.push_back(f);
        return out;
    }

    trv_test::TempDir dir_;
    bool started_ = false;
    std::vector<Account> users_;
};

// Twenty jobs of two users queued at once, each with its own title: twenty
// results named by their titles, in their owners' private folders.
TEST_F(Cups, TwentyJobsOfTwoUsersGiveTwentyNamedPrivateResults) {
    ASSERT_EQ(Run({"cupsdisable", kPrinter}), 0);
    std::vector<std::string> expected[2];
    for (int i = 1; i <= 20; ++i) {
        const Account& who = users_[i % 2];
        char title[16];
        std::snprintf(title, sizeof title, "Doc %02d", i);
        // Every fifth job is a PDF, as applications print; the others PostScript
        // whose own %%Title is the same for all, as a print utility writes it.
        std::string file = i % 5 == 0 ? JapanesePdf("in" + std::to_string(i) + ".pdf", title)
                                      : File("in" + std::to_string(i) + ".ps", PsPages("(Enscript Output)", {title}));
        ASSERT_EQ(Lp(who.name, file, title), 0);
        expected[i % 2].push_back(std::string("Doc_") + (title + 4) + ".PDF");
    }
    ASSERT_EQ(trv::Printer_Queue_Count(kPrinter), 20);
    ASSERT_EQ(Run({"cupsenable", kPrinter}), 0);
    ASSERT_TRUE(WaitIdle());

    for (int u = 0; u < 2; ++u) {
        const Account& who = users_[u];
        EXPECT_EQ(Pdfs(Work(who)), expected[u]) << who.name;
        for (const std::string& f : expected[u]) {
            EXPECT_EQ(Pages(Work(who) + f), 1) << f;
            EXPECT_EQ(Owner(Work(who) + f), who.uid) << f;
            EXPECT_EQ(Mode(Work(who) + f), 0600u) << f;  // a root in the home folder is private throughout
        }
        EXPECT_EQ(Mode(UserFolder(who)), 0700u);
        EXPECT_EQ(Mode(Work(who)), 0700u);
        EXPECT_FALSE(trv::File_Exist(Work(who) + "mp.cnt"));
        EXPECT_TRUE(conv_test::Files(Work(who) + "parts").empty());
    }
    EXPECT_TRUE(PrinterEnabled());
}

// One document printed as three jobs with one title joins in printing order,
// whatever else is queued between them: the same title from another user,
// another title from the same user, and parts an interrupted document left.
TEST_F(Cups, ThreeJobsOfOneDocumentJoinAndNothingElse) {
    const Account& a = users_[0];
    const Account& b = users_[1];
    for (const char* format : {"PDF", "TIF"}) {
        trv::ConverterSettings s;
        s.OutputFormat = format;
        Settings(a, s);
        // Left by a document whose last job never came.
        const std::string stale = Work(a) + "parts/77/";
        ASSERT_TRUE(trv::Dir_Make(stale));
        ASSERT_EQ(trv::File_Write_All(stale + "jobs", "99999\n"), 0);
        ASSERT_EQ(trv::File_Write_All(stale + "mp.cnt", "1"), 0);
        ASSERT_EQ(trv::File_cpy(File("stale.ps", PsPages("", {"STALE"})), stale + "1." + std::string(format)), 1);
        ASSERT_EQ(Run({"chown", "-R", a.name + ":", a.home + "/TRV"}), 0);

        ASSERT_EQ(Run({"cupsdisable", kPrinter}), 0);
        ASSERT_EQ(Lp(a.name, File("j1.ps", PsPages("", {"JobOnePageOne"})), "Report"), 0);
        ASSERT_EQ(Lp(b.name, File("x.ps", PsPages("", {"TheirReport"})), "Report"), 0);
        ASSERT_EQ(Lp(a.name, File("j2.ps", PsPages("", {"JobTwoPageOne", "JobTwoPageTwo"})), "Report"), 0);
        ASSERT_EQ(Lp(a.name, File("o.ps", PsPages("", {"OtherTitle"})), "Other"), 0);
        ASSERT_EQ(Lp(a.name, File("j3.ps", PsPages("", {"JobThreePageOne", "JobThreePageTwo", "JobThreePageThree"})),
                     "Report"),
                  0);
        ASSERT_EQ(Run({"cupsenable", kPrinter}), 0);
        ASSERT_TRUE(WaitIdle()) << format;

        const std::string result = Work(a) + "Report." + format;
        EXPECT_EQ(Pages(result), 6) << format;
        if (std::string(format) == "PDF") {
            std::string text = Capture({"pdftotext", result, "-"});
            std::size_t at = 0;
            for (const char* page : {"JobOnePageOne", "JobTwoPageOne", "JobTwoPageTwo", "JobThreePageOne",
                                     "JobThreePageTwo", "JobThreePageThree"}) {
                std::size_t p = text.find(page, at);
                EXPECT_NE(p, std::string::npos) << page << " missing or out of order";
                at = p == std::string::npos ? at : p;
            }
            EXPECT_EQ(text.find("STALE"), std::string::npos);
        }
        EXPECT_EQ(Pages(Work(a) + "Other." + format), 1) << format;
        EXPECT_EQ(Pages(Work(b) + "Report.PDF"), 1) << format;  // b's own settings: PDF
        // The interrupted document's parts stay as they were; nothing else is left.
        EXPECT_EQ(conv_test::Files(Work(a) + "parts"),
                  (std::vector<std::string>{"77", "77/1." + std::string(format), "77/jobs", "77/mp.cnt"}));
        ASSERT_EQ(Run({"rm", "-rf", Work(a) + "parts"}), 0);
    }
}

// A job that gives no output fails where CUPS and the user see it, and the
// queue goes on with the next job.
TEST_F(Cups, FailedJobsSaySoAndTheQueueGoesOn) {
    const Account a = users_[0], b = users_[1];
    // Garbage instead of a document: Ghostscript fails.
    ASSERT_EQ(Lp(a.name, File("garbage.ps", "%!PS\n\x01\x02 garbage ]]] {{ /x\n"), "Garbage"), 0);
    ASSERT_TRUE(WaitIdle());
    EXPECT_FALSE(trv::File_Exist(Work(a) + "Garbage.PDF"));
    EXPECT_EQ(Magic(Work(a) + "Garbage.PS"), "PS");  // the job itself is kept
    std::string err;
    (void)trv::File_Read_Bytes(Work(a) + "K3621.ERR", err);
    EXPECT_NE(err.find("no output for " + Work(a) + "Garbage.PDF"), std::string::npos) << err;
    EXPECT_NE(CupsLog().find("Ghostscript ended with status"), std::string::npos);
    EXPECT_TRUE(PrinterEnabled());

    // A work folder the user cannot write.
    trv::ConverterSettings s;
    Settings(b, s);
    ASSERT_EQ(::chmod(Work(b).c_str(), 0500), 0);
    ASSERT_EQ(Lp(b.name, File("ro.ps", PsPages("", {"x"})), "ReadOnly"), 0);
    ASSERT_TRUE(WaitIdle());
    EXPECT_TRUE(conv_test::Files(Work(b)).empty());
    err.clear();
    (void)trv::File_Read_Bytes(UserFolder(b) + "K3621.ERR", err);
    EXPECT_NE(err.find("the work folder " + Work(b) + " cannot be written"), std::string::npos) << err;
    EXPECT_NE(CupsLog().find("the work folder " + Work(b) + " cannot be written"), std::string::npos);
    EXPECT_TRUE(PrinterEnabled());

    // An account whose home does not exist.
    Account homeless{"k3621t" + std::to_string(::getpid() % 100000) + "h", dir_.str() + "no-such-home", 0};
    (void)Run({"userdel", homeless.name});
    ASSERT_EQ(Run({"useradd", "-M", "-d", homeless.home, "-s", "/bin/sh", homeless.name}), 0);
    users_.push_back(homeless);
    ASSERT_EQ(Lp(homeless.name, File("h.ps", PsPages("", {"x"})), "Homeless"), 0);
    ASSERT_TRUE(WaitIdle());
    EXPECT_FALSE(trv::Dir_Exist(homeless.home));
    EXPECT_NE(CupsLog().find("the work folder " + Work(homeless) + " cannot be written"), std::string::npos);
    EXPECT_TRUE(PrinterEnabled());

    // A queue made by hand whose error policy stops the printer on a failed
    // job: there the job is cancelled instead, so the queue goes on.
    ASSERT_EQ(Run({"lpadmin", "-p", "TRVHAND", "-E", "-v", "k3621:/", "-P", trv_test::BinDir() + "k3621.ppd", "-o",
                   "printer-error-policy=stop-printer"}),
              0);
    ASSERT_EQ(Run({"lp", "-U", a.name, "-d", "TRVHAND", "-t", "Garbage2", File("g2.ps", "%!PS\n]]] {{\n")}), 0);
    for (int i = 0; i < 1200 && trv::Printer_Queue_Count("TRVHAND") != 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(trv::Printer_Queue_Count("TRVHAND"), 0);
    EXPECT_TRUE(PrinterEnabled("TRVHAND"));
    EXPECT_FALSE(trv::File_Exist(Work(a) + "Garbage2.PDF"));

    // The next job is converted as usual.
    ASSERT_EQ(Lp(a.name, File("ok.ps", PsPages("", {"fine"})), "Fine"), 0);
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(Pages(Work(a) + "Fine.PDF"), 1);
}

// CUPS takes any user name a client gives: root, system accounts and names
// without an account are refused, with the reason in CUPS's log.
TEST_F(Cups, RootAndSystemAccountsAreRefused) {
    const std::string title = "Refused-" + std::to_string(::getpid());
    const std::string job = File("r.ps", PsPages("", {"x"}));
    for (const char* who : {"root", "nobody", "daemon", "no-such-user-k3621"}) ASSERT_EQ(Lp(who, job, title), 0) << who;
    ASSERT_TRUE(WaitIdle());
    const std::string log = CupsLog();
    // (CUPS's log writes the quotes of a message with a backslash.)
    for (const char* who : {"root\\\" (uid 0) is root or a system account", "nobody\\\" (uid 65534)",
                            "daemon\\\" (uid 1)", "no-such-user-k3621\\\" has no account here"})
        EXPECT_NE(log.find(who), std::string::npos) << who;
    const passwd* root = ::getpwuid(0);
    ASSERT_NE(root, nullptr);
    EXPECT_FALSE(trv::File_Exist(std::string(root->pw_dir) + "/TRV/USERS/root/PdfWriter/" + title + ".PDF"));
    EXPECT_TRUE(PrinterEnabled());
}

// A queue set up to authenticate its users takes a job only under the name
// of the account that sent it.
TEST_F(Cups, AnAuthenticatingQueueTakesNoMadeUpUserName) {
    if (!trv::File_Exist("/usr/sbin/runuser")) GTEST_SKIP() << "runuser is not installed";
    const Account& a = users_[0];
    const std::string queue = "TRVAUTH";
    ::setenv("TRV_ETC", (Cupsd() + "etc-trv").c_str(), 1);
    ASSERT_EQ(Run({trv_test::BinDir() + "k3621-setup-printer", "--require-auth", queue}), 0);
    ::unsetenv("TRV_ETC");
    const std::string job = File("auth.ps", PsPages("", {"x"}));
    auto lp_as_a = [&](const std::vector<std::string>& args) {
        std::vector<std::string> argv{"/usr/sbin/runuser", "-u", a.name, "--", "lp", "-d", queue};
        argv.insert(argv.end(), args.begin(), args.end());
        return Run(argv);
    };
    EXPECT_NE(lp_as_a({"-U", "root", "-t", "AsRoot", job}), 0);
    EXPECT_NE(lp_as_a({"-U", users_[1].name, "-t", "AsOther", job}), 0);
    ASSERT_EQ(lp_as_a({"-t", "AsSelf", job}), 0);
    for (int i = 0; i < 1200 && trv::Printer_Queue_Count(queue) != 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(Pages(Work(a) + "AsSelf.PDF"), 1);
    EXPECT_FALSE(trv::File_Exist(Work(users_[1]) + "AsOther.PDF"));
}

// Names and text as the user printed them.
TEST_F(Cups, TitlesAndTextAsTheUserPrintedThem) {
    const Account& a = users_[0];
    const std::string enscript = File("e.ps", PsPages("(Enscript Output)", {"hello"}));
    ASSERT_EQ(Lp(a.name, enscript, "Quarterly report"), 0);
    // From standard input CUPS has no title of its own: the document's counts.
    ASSERT_EQ(Run({"lp", "-U", a.name, "-d", kPrinter}, enscript), 0);
    ASSERT_EQ(Lp(a.name, enscript, "月次レポート"), 0);
    ASSERT_EQ(Lp(a.name, JapanesePdf("jp.pdf", "売上報告 第一四半期"), "売上"), 0);
    ASSERT_TRUE(WaitIdle());

    EXPECT_EQ(Pages(Work(a) + "Quarterly_report.PDF"), 1);
    EXPECT_EQ(Pages(Work(a) + "Enscript_Output.PDF"), 1);
    std::string info = Capture({"pdfinfo", Work(a) + "月次レポート.PDF"});
    EXPECT_NE(info.find("Title:           月次レポート\n"), std::string::npos) << info;
    info = Capture({"pdfinfo", Work(a) + "Quarterly_report.PDF"});
    EXPECT_NE(info.find("Title:           Quarterly report\n"), std::string::npos) << info;

    // The PDF came as PDF and keeps its text; the job file stays as it came.
    EXPECT_NE(Capture({"pdftotext", Work(a) + "売上.PDF", "-"}).find("売上報告 第一四半期"), std::string::npos);
    EXPECT_EQ(Magic(Work(a) + "売上.job.pdf"), "PDF");
}

} // namespace
