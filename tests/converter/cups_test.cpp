// End to end through a private CUPS server that this test starts, as real
// use looks: accounts made with useradd print with lp, the k3621 backend runs
// K3621 as each of them with real Ghostscript, and the results land in their
// own homes. Several users, several documents at once, failing jobs and
// refused accounts.
#include "print_server.h"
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
        if (!trv::File_Exist("/usr/sbin/cupsd") || !trv::File_Exist("/usr/sbin/useradd") ||
            !trv::File_Exist("/usr/sbin/runuser"))
            GTEST_SKIP() << "cupsd, useradd or runuser is not installed";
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
        ASSERT_EQ(SetupPrinter({kPrinter}), 0);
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
    // The machine-wide settings folder of this test's server (TRV_ETC).
    std::string EtcTrv() const { return conv_test::Server_Etc_Trv(Cupsd()); }
    int SetupPrinter(const std::vector<std::string>& args) const {
        std::vector<std::string> argv{"env", "TRV_ETC=" + EtcTrv(), trv_test::BinDir() + "k3621-setup-printer"};
        argv.insert(argv.end(), args.begin(), args.end());
        return Run(argv);
    }
    void AddMachineSetting(const std::string& line) const {
        std::string text;
        (void)trv::File_Read_Bytes(EtcTrv() + "TRV_INSTALL.ini", text);
        ASSERT_EQ(trv::File_Write_All(EtcTrv() + "TRV_INSTALL.ini", text + line + "\n"), 0);
    }
    // lp run by `who` itself, as a user prints; the job's id, 0 when lp
    // failed. `claim` ("-U") is the user name lp gives the server instead.
    int Lp(const Account& who, const std::string& file, const std::string& title = {},
           const std::string& claim = {}, const std::vector<std::string>& more = {}) {
        std::vector<std::string> argv{"/usr/sbin/runuser", "-u", who.name, "--", "env", "CUPS_SERVER=" + Cupsd() + "cups.sock",
                                      "lp", "-d", kPrinter};
        if (!claim.empty()) argv.insert(argv.end(), {"-U", claim});
        if (!title.empty()) argv.insert(argv.end(), {"-t", title});
        argv.insert(argv.end(), more.begin(), more.end());
        if (!file.empty()) argv.push_back(file);
        return Job_Id(Capture(argv));
    }
    // lp run by root for the user `name`, on a queue that takes any name (--no-auth).
    int LpFor(const std::string& name, const std::string& queue, const std::string& file,
              const std::string& title) {
        return Job_Id(Capture({"lp", "-U", name, "-d", queue, "-t", title, file}));
    }
    static int Job_Id(const std::string& lp_out) {
        // "request id is QUEUE-12 (1 file(s))"
        const std::string head = "request id is ";
        std::size_t at = lp_out.find(head);
        if (at == std::string::npos) return 0;
        std::size_t dash = lp_out.find(' ', at + head.size());
        dash = lp_out.rfind('-', dash);
        return dash == std::string::npos ? 0 : std::atoi(lp_out.c_str() + dash + 1);
    }
    // How a job ended: its IPP state (9 completed, 8 aborted, 7 cancelled)
    // and the message the backend left with it.
    struct JobEnd {
        int state = 0;
        std::string message;
    };
    static JobEnd End_Of(int id) {
        ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
        char uri[HTTP_MAX_URI];
        httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0, "/jobs/%d", id);
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri);
        ipp_t* response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
        JobEnd e;
        if (ipp_attribute_t* a = ippFindAttribute(response, "job-state", IPP_TAG_ENUM)) e.state = ippGetInteger(a, 0);
        if (ipp_attribute_t* a = ippFindAttribute(response, "job-printer-state-message", IPP_TAG_TEXT))
            e.message = ippGetString(a, 0, nullptr);
        ippDelete(response);
        return e;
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
        ASSERT_GT(Lp(who, file, title), 0);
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
        ASSERT_GT(Lp(a, File("j1.ps", PsPages("", {"JobOnePageOne"})), "Report"), 0);
        ASSERT_GT(Lp(b, File("x.ps", PsPages("", {"TheirReport"})), "Report"), 0);
        ASSERT_GT(Lp(a, File("j2.ps", PsPages("", {"JobTwoPageOne", "JobTwoPageTwo"})), "Report"), 0);
        ASSERT_GT(Lp(a, File("o.ps", PsPages("", {"OtherTitle"})), "Other"), 0);
        ASSERT_GT(Lp(a, File("j3.ps", PsPages("", {"JobThreePageOne", "JobThreePageTwo", "JobThreePageThree"})),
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
    ASSERT_GT(Lp(a, File("garbage.ps", "%!PS\n\x01\x02 garbage ]]] {{ /x\n"), "Garbage"), 0);
    ASSERT_TRUE(WaitIdle());
    EXPECT_FALSE(trv::File_Exist(Work(a) + "Garbage.PDF"));
    EXPECT_EQ(Magic(Work(a) + "Garbage.PS"), "PS");  // the job itself is kept
    std::string err;
    (void)trv::File_Read_Bytes(Work(a) + "K3621.ERR", err);
    EXPECT_NE(err.find("no output for " + Work(a) + "Garbage.PDF"), std::string::npos) << err;
    EXPECT_NE(CupsLog().find("Ghostscript ended with status"), std::string::npos);
    EXPECT_TRUE(PrinterEnabled());

    // A work folder the user cannot write: said in words, in the user's log
    // and in the job's state.
    trv::ConverterSettings s;
    Settings(b, s);
    ASSERT_EQ(::chmod(Work(b).c_str(), 0500), 0);
    const int read_only = Lp(b, File("ro.ps", PsPages("", {"x"})), "ReadOnly");
    ASSERT_GT(read_only, 0);
    ASSERT_TRUE(WaitIdle());
    EXPECT_TRUE(conv_test::Files(Work(b)).empty());
    const std::string denied = "the work folder " + Work(b) + " cannot be written: Path/File access error";
    err.clear();
    (void)trv::File_Read_Bytes(UserFolder(b) + "K3621.ERR", err);
    EXPECT_NE(err.find(denied), std::string::npos) << err;
    EXPECT_EQ(End_Of(read_only).state, IPP_JSTATE_ABORTED);
    EXPECT_NE(End_Of(read_only).message.find(denied), std::string::npos) << End_Of(read_only).message;
    EXPECT_TRUE(PrinterEnabled());

    // A job with no page (a page range the document does not have: the
    // print server sends nothing) fails with its reason.
    const int no_page = Lp(a, JapanesePdf("one.pdf", "一ページ"), "NoSuchPage", {}, {"-P", "5"});
    ASSERT_GT(no_page, 0);
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(End_Of(no_page).state, IPP_JSTATE_ABORTED);
    EXPECT_NE(End_Of(no_page).message.find("the print job is empty"), std::string::npos) << End_Of(no_page).message;
    EXPECT_NE(CupsLog().find("job " + std::to_string(no_page) + " failed: K3621: the print job is empty"),
              std::string::npos);
    EXPECT_FALSE(trv::File_Exist(Work(a) + "NoSuchPage.PDF"));
    EXPECT_TRUE(PrinterEnabled());

    // An account whose home does not exist.
    Account homeless{"k3621t" + std::to_string(::getpid() % 100000) + "h", dir_.str() + "no-such-home", 0};
    (void)Run({"userdel", homeless.name});
    ASSERT_EQ(Run({"useradd", "-M", "-d", homeless.home, "-s", "/bin/sh", homeless.name}), 0);
    users_.push_back(homeless);
    ASSERT_GT(Lp(homeless, File("h.ps", PsPages("", {"x"})), "Homeless"), 0);
    ASSERT_TRUE(WaitIdle());
    EXPECT_FALSE(trv::Dir_Exist(homeless.home));
    EXPECT_NE(CupsLog().find("the work folder " + Work(homeless) + " cannot be written"), std::string::npos);
    EXPECT_TRUE(PrinterEnabled());

    // A queue made by hand whose error policy stops the printer on a failed
    // job: there the job is cancelled instead, so the queue goes on.
    ASSERT_EQ(Run({"lpadmin", "-p", "TRVHAND", "-E", "-v", "k3621:/", "-P", trv_test::BinDir() + "k3621.ppd", "-o",
                   "printer-error-policy=stop-printer"}),
              0);
    ASSERT_GT(LpFor(a.name, "TRVHAND", File("g2.ps", "%!PS\n]]] {{\n"), "Garbage2"), 0);
    for (int i = 0; i < 1200 && trv::Printer_Queue_Count("TRVHAND") != 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(trv::Printer_Queue_Count("TRVHAND"), 0);
    EXPECT_TRUE(PrinterEnabled("TRVHAND"));
    EXPECT_FALSE(trv::File_Exist(Work(a) + "Garbage2.PDF"));

    // The next job is converted as usual.
    ASSERT_GT(Lp(a, File("ok.ps", PsPages("", {"fine"})), "Fine"), 0);
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(Pages(Work(a) + "Fine.PDF"), 1);
}

// A queue set up with --no-auth takes any user name a client gives: root,
// system accounts and names without an account are refused, with the reason
// in CUPS's log. The backend decides as root from root's files only: an
// installation file that the print server's account plants in CUPS's
// temporary folder (the backend's HOME) allows nothing.
TEST_F(Cups, RootAndSystemAccountsAreRefused) {
    const std::string queue = "TRVOPEN";
    ASSERT_EQ(SetupPrinter({"--no-auth", queue}), 0);
    const std::string planted = Cupsd() + "spool/tmp/TRV/MANAGE/";
    ASSERT_TRUE(trv::Dir_Make(planted));
    ASSERT_EQ(trv::File_Write_All(planted + "TRV_INSTALL.ini", "PRINT_SYSTEM_USERS=1\n"), 0);
    ASSERT_EQ(Run({"chown", "-R", "lp:", Cupsd() + "spool/tmp/TRV"}), 0);

    const std::string title = "Refused-" + std::to_string(::getpid());
    const std::string job = File("r.ps", PsPages("", {"x"}));
    for (const char* who : {"root", "nobody", "daemon", "no-such-user-k3621"})
        ASSERT_GT(LpFor(who, queue, job, title), 0) << who;
    for (int i = 0; i < 1200 && trv::Printer_Queue_Count(queue) != 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const std::string log = CupsLog();
    // (CUPS's log writes the quotes of a message with a backslash.)
    for (const char* who : {"root\\\" (uid 0) is root or a system account", "nobody\\\" (uid 65534)",
                            "daemon\\\" (uid 1)", "no-such-user-k3621\\\" has no account here"})
        EXPECT_NE(log.find(who), std::string::npos) << who;
    const passwd* root = ::getpwuid(0);
    ASSERT_NE(root, nullptr);
    EXPECT_FALSE(trv::File_Exist(std::string(root->pw_dir) + "/TRV/USERS/root/PdfWriter/" + title + ".PDF"));
    EXPECT_TRUE(PrinterEnabled(queue));
}

// The queue as k3621-setup-printer makes it by default authenticates who
// prints, at no cost to local users: a job is taken only under the name of
// the account that sent it, so nobody puts a file into another user's folder.
TEST_F(Cups, ADefaultQueueTakesNoMadeUpUserName) {
    const Account& a = users_[0];
    const Account& b = users_[1];
    const std::string job = File("auth.ps", PsPages("", {"x"}));
    EXPECT_EQ(Lp(a, job, "AsRoot", "root"), 0);
    EXPECT_EQ(Lp(a, job, "AsOther", b.name), 0);
    ASSERT_GT(Lp(a, job, "AsSelf"), 0);
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(Pages(Work(a) + "AsSelf.PDF"), 1);
    EXPECT_FALSE(trv::File_Exist(Work(b) + "AsOther.PDF"));
    EXPECT_FALSE(trv::Dir_Exist(Work(b)));
}

// Names and text as the user printed them.
TEST_F(Cups, TitlesAndTextAsTheUserPrintedThem) {
    const Account& a = users_[0];
    const std::string enscript = File("e.ps", PsPages("(Enscript Output)", {"hello"}));
    ASSERT_GT(Lp(a, enscript, "Quarterly report"), 0);
    // From standard input CUPS has no title of its own: the document's counts.
    ASSERT_EQ(Run({"/usr/sbin/runuser", "-u", a.name, "--", "env", "CUPS_SERVER=" + Cupsd() + "cups.sock", "lp", "-d",
                   kPrinter},
                  enscript),
              0);
    ASSERT_GT(Lp(a, enscript, "月次レポート"), 0);
    ASSERT_GT(Lp(a, JapanesePdf("jp.pdf", "売上報告 第一四半期"), "売上"), 0);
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

// The interpreter runs as the user and may be the user's own program
// (GS/GS.TXT): it finds none of the print server's descriptors open, and the
// control lines it writes change nothing of the shared queue.
TEST_F(Cups, TheJobGetsNothingOfThePrintServer) {
    const Account& a = users_[0];
    const std::string probe = dir_ / "gs-probe";
    ASSERT_EQ(trv::File_cpy(trv_test::BinDir() + "../tests/k3621_test_gs_probe", probe), 1);
    ASSERT_EQ(::chmod(probe.c_str(), 0755), 0);
    ASSERT_TRUE(trv::Dir_Make(a.home + "/TRV/GS/"));
    ASSERT_EQ(trv::File_Write_All(a.home + "/TRV/GS/GS.TXT", probe), 0);
    ASSERT_EQ(Run({"chown", "-R", a.name + ":", a.home + "/TRV"}), 0);
    const std::string ppd = Cupsd() + "etc/ppd/" + kPrinter + ".ppd";
    std::string ppd_before;
    ASSERT_TRUE(trv::File_Read_Bytes(ppd, ppd_before));

    ASSERT_GT(Lp(a, File("probe.ps", PsPages("", {"probed"})), "Probe"), 0);
    ASSERT_TRUE(WaitIdle());
    std::string report;
    ASSERT_TRUE(trv::File_Read_Bytes(a.home + "/gs-probe.txt", report));
    EXPECT_EQ(report, "open:\n");
    EXPECT_EQ(Pages(Work(a) + "Probe.PDF"), 1);
    std::string ppd_after;
    ASSERT_TRUE(trv::File_Read_Bytes(ppd, ppd_after));
    EXPECT_EQ(ppd_after, ppd_before);
    const std::string state = Capture({"lpstat", "-l", "-p", kPrinter});
    EXPECT_NE(state.find("Alerts: none"), std::string::npos) << state;
    EXPECT_EQ(state.find("probe"), std::string::npos) << state;
    // The lines reach the log only as the job's debugging output.
    const std::string log = CupsLog();
    const std::size_t line = log.find("] PPD: DefaultPageSize=Letter");
    ASSERT_NE(line, std::string::npos);
    EXPECT_EQ(log.compare(log.rfind('\n', line) + 1, 2, "D "), 0);
}

// A job that never ends is stopped at the installation's time limit with its
// reason, nothing of it keeps running, and the next job converts. A
// cancelled job stops its conversion with it.
TEST_F(Cups, AJobOverTheTimeLimitOrCancelledIsStoppedAndTheNextConverts) {
    const Account& a = users_[0];
    AddMachineSetting("PRINT_TIME_LIMIT=3");
    const int forever = Lp(a, File("loop.ps", "%!PS\n{} loop\n"), "Forever");
    const int after = Lp(a, File("after.ps", PsPages("", {"after"})), "After");
    ASSERT_GT(forever, 0);
    ASSERT_GT(after, 0);
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(End_Of(forever).state, IPP_JSTATE_ABORTED);
    EXPECT_NE(End_Of(forever).message.find("longer than the time limit of 3 seconds (PRINT_TIME_LIMIT)"),
              std::string::npos)
        << End_Of(forever).message;
    EXPECT_NE(Run({"pgrep", "-u", a.name}), 0) << Capture({"ps", "-u", a.name, "-o", "pid,args"});
    EXPECT_FALSE(trv::File_Exist(Work(a) + "Forever.PDF"));
    EXPECT_EQ(End_Of(after).state, IPP_JSTATE_COMPLETED);
    EXPECT_EQ(Pages(Work(a) + "After.PDF"), 1);

    // With an hour to go, only the cancel can stop the conversion.
    std::string settings;
    ASSERT_TRUE(trv::File_Read_Bytes(EtcTrv() + "TRV_INSTALL.ini", settings));
    settings.replace(settings.find("PRINT_TIME_LIMIT=3"), 18, "PRINT_TIME_LIMIT=3600");
    ASSERT_EQ(trv::File_Write_All(EtcTrv() + "TRV_INSTALL.ini", settings), 0);
    const int cancelled = Lp(a, File("loop2.ps", "%!PS\n{} loop\n"), "Cancelled");
    ASSERT_GT(cancelled, 0);
    for (int i = 0; i < 300 && Run({"pgrep", "-u", a.name, "gs"}) != 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ASSERT_EQ(Run({"cancel", std::string(kPrinter) + "-" + std::to_string(cancelled)}), 0);
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(End_Of(cancelled).state, IPP_JSTATE_CANCELED);
    bool gone = false;
    for (int i = 0; i < 200 && !gone; ++i) {
        gone = Run({"pgrep", "-u", a.name}) != 0;
        if (!gone) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_TRUE(gone) << Capture({"ps", "-u", a.name, "-o", "pid,args"});
}

// Ghostscript writes nowhere but the work folder: PostScript that opens a
// file in /tmp gets invalidfileaccess, and the job goes on to its page.
TEST_F(Cups, PostScriptCannotWriteOutsideTheWorkFolder) {
    const Account& a = users_[0];
    const std::string planted = "/tmp/k3621-planted-" + std::to_string(::getpid()) + ".txt";
    ::unlink(planted.c_str());
    const std::string ps = "%!PS\n/Helvetica findfont 20 scalefont setfont\n/said (written) def\n"
                           "{ (" + planted + ") (w) file dup (planted) writestring closefile } stopped\n"
                           "{ clear /said $error /errorname get 40 string cvs def } if\n"
                           "72 720 moveto said show showpage\n";
    ASSERT_GT(Lp(a, File("planted.ps", ps), "Planted"), 0);
    ASSERT_TRUE(WaitIdle());
    EXPECT_FALSE(trv::File_Exist(planted));
    ::unlink(planted.c_str());
    EXPECT_NE(Capture({"pdftotext", Work(a) + "Planted.PDF", "-"}).find("invalidfileaccess"), std::string::npos);
    // The interpreter's private folder went with the run.
    EXPECT_EQ(conv_test::Files(Work(a)), (std::vector<std::string>{"Planted.PDF", "Planted.PS"}));
}

} // namespace
