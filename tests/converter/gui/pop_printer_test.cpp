// The printer choice against a private print server.
#include "converter/gui/form2.h"
#include "converter/gui/pop_printer.h"

#include "conv_fixtures.h"
#include "qt_app.h"
#include "shared/platform/process.h"
#include "shared/session/identity.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The printer window against a private print server with two printers.
class PrinterWindow : public ::testing::Test {
protected:
    // Skips unless running as root with cupsd installed, then starts a private server through the
    // script with its state directory, the backend and the K3621 program, points CUPS_SERVER at
    // its socket and adds two printers.
    void SetUp() override {
        if (::geteuid() != 0) GTEST_SKIP() << "the private print server runs its backend as root";
        if (!trv::File_Exist("/usr/sbin/cupsd")) GTEST_SKIP() << "cupsd is not installed";
        trv_test::EnsureQtApp();
        ::chmod(dir_.str().c_str(), 0755);
        trv::ProcessOptions opt;
        // The start script's standard output goes to sock.txt in the temporary directory.
        opt.stdout_path = dir_ / "sock.txt";
        trv::ProcessResult r =
            trv::Process_Run({"/bin/sh", trv_test::SourceDir() + "tests/converter/private_cupsd.sh", "start",
                              dir_.str() + "cups", trv_test::BinDir() + "backend/k3621", trv_test::BinDir() + "K3621"},
                             opt);
        // started_ is set only after a successful start, so TearDown stops only a server that is
        // running.
        ASSERT_TRUE(r.started && r.exit_code == 0) << "private cupsd did not start";
        started_ = true;
        ::setenv("CUPS_SERVER", (dir_.str() + "cups/cups.sock").c_str(), 1);
        // A user's own default (~/.cups/lpoptions) would come before the server's.
        home_ = std::getenv("HOME") ? std::getenv("HOME") : "";
        ::setenv("HOME", dir_.str().c_str(), 1);
        // Both printers use the k3621 backend with the generic sample PPD; -E enables them and
        // lets them accept jobs.
        for (const char* p : {"TRVA", "TRVB"})
            ASSERT_EQ(run({"lpadmin", "-p", p, "-E", "-v", "k3621:/", "-m", "drv:///sample.drv/generic.ppd"}), 0);
        // TRVB is made the default so preselecting the default can be told apart from selecting
        // the first printer, TRVA.
        ASSERT_EQ(run({"lpadmin", "-d", "TRVB"}), 0);
    }
    void TearDown() override {
        if (started_)
            (void)trv::Process_Run(
                {"/bin/sh", trv_test::SourceDir() + "tests/converter/private_cupsd.sh", "stop", dir_.str() + "cups"});
        ::unsetenv("CUPS_SERVER");
        // HOME is changed only after started_ is set, so it is put back under the same condition.
        if (started_) ::setenv("HOME", home_.c_str(), 1);
    }
    // Runs a command with its output discarded and gives its exit code.
    static int run(const std::vector<std::string>& argv) {
        trv::ProcessOptions opt;
        opt.stdout_path = "/dev/null";
        opt.stderr_path = "/dev/null";
        return trv::Process_Run(argv, opt).exit_code;
    }
    trv_test::TempDir dir_;
    bool started_ = false;
    std::string home_;
};

TEST_F(PrinterWindow, EmptyBoxPreselectsTheDefaultAndBackLeavesTheBox) {
    trv::Pop_Printer p;
    // An empty box makes the list select the server's default printer, here TRVB.
    p.Fill("");
    auto* list = p.findChild<QListWidget*>("List1");
    QStringList names;
    for (int i = 0; i < list->count(); ++i) names << list->item(i)->text();
    EXPECT_TRUE(names.contains("TRVA") && names.contains("TRVB")) << names.join(",").toStdString();
    ASSERT_NE(list->currentItem(), nullptr);
    EXPECT_EQ(list->currentItem()->text(), "TRVB");

    conv_test::Root root;
    trv::Root_Init();
    trv::Form2 f;
    f.findChild<QLineEdit*>("Text2")->setText("kept");
    // A zero-delay timer fires once Printer_Click is inside the modal window's event loop;
    // pressing the return button closes the window without a choice, so Text2 keeps "kept".
    QTimer::singleShot(0, qApp, [] {
        QWidget* w = QApplication::activeModalWidget();
        ASSERT_NE(w, nullptr);
        w->findChild<QPushButton*>("CMD_LUP_RET")->click();
    });
    f.Printer_Click();
    EXPECT_EQ(f.findChild<QLineEdit*>("Text2")->text(), "kept");

    // This time the first row is selected and the set button is pressed, so Text2 receives that
    // printer's name, names[0].
    QTimer::singleShot(0, qApp, [] {
        QWidget* w = QApplication::activeModalWidget();
        ASSERT_NE(w, nullptr);
        w->findChild<QListWidget*>("List1")->setCurrentRow(0);
        w->findChild<QPushButton*>("CMD_LUP_SET")->click();
    });
    f.Printer_Click();
    EXPECT_EQ(f.findChild<QLineEdit*>("Text2")->text(), names[0]);
}

} // namespace
