// The settings window: filled from the file's own lines, saved back.
#include "converter/gui/form2.h"

#include "answers_ui.h"
#include "conv_fixtures.h"
#include "qt_app.h"
#include "shared/codepage.h"
#include "shared/identity.h"
#include "shared/platform/process.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QListWidget>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class SettingsWindow : public ::testing::Test {
protected:
    conv_test::Root root;
    conv_test::AnswersUi ui;
    conv_test::UseUi use{ui};
    void SetUp() override {
        trv_test::EnsureQtApp();
        trv::Root_Init();
        ASSERT_EQ(trv::Dir_Make(root.user()), 1);
        trv::Settings() = trv::ConverterSettings{};
    }
    std::string ini() const { return root.user() + "K3621.ini"; }
};

TEST_F(SettingsWindow, FillsFromTheFilesFirstLinesAndSaves) {
    const std::string lines = root.work() + "\r\n手動\r\nXYZ\r\nPB\r\n300\r\ncolor\r\nprn\r\n1\r\n1\r\nASCII\r\na@b\r\n1\r\n";
    ASSERT_EQ(trv::File_Write_All(ini(), trv::Ansi_FromUtf8(lines)), 0);  // the file is CP932
    trv::Form2 f;
    f.Fill();
    EXPECT_EQ(f.windowTitle().toStdString(), "設定:" + ini());
    EXPECT_EQ(f.findChild<QComboBox*>("Combo1")->currentText(), "手動");
    EXPECT_EQ(f.findChild<QComboBox*>("Combo2")->currentText(), "PDF");  // "XYZ" is no entry
    EXPECT_EQ(f.findChild<QComboBox*>("Combo3")->currentText(), "PB");
    EXPECT_EQ(f.findChild<QComboBox*>("Combo4")->currentText(), "300");
    EXPECT_EQ(f.findChild<QComboBox*>("Combo5")->currentText(), "color");
    EXPECT_EQ(f.findChild<QComboBox*>("Combo6")->currentText(), "ASCII");
    EXPECT_EQ(f.findChild<QLineEdit*>("Text2")->text(), "prn");
    EXPECT_EQ(f.findChild<QLineEdit*>("Text3")->text(), "a@b");
    EXPECT_TRUE(f.findChild<QCheckBox*>("Auto_Conv_Check")->isChecked());
    EXPECT_EQ(f.findChild<QLineEdit*>("Text1_0")->text().toStdString(), root.work());
    EXPECT_EQ(f.findChild<QPushButton*>("Command4")->text(), "登録");

    f.findChild<QComboBox*>("Combo2")->setCurrentText("TIF");
    f.findChild<QComboBox*>("Combo4")->setCurrentText("400");
    f.findChild<QLineEdit*>("Text2")->setText("Other");
    QTest::mouseClick(f.findChild<QPushButton*>("Command2"), Qt::LeftButton);
    trv::ConverterSettings back;
    ASSERT_EQ(trv::LoadSettings(back, ini()), 1);
    EXPECT_EQ(back.OutputFormat, "TIF");
    EXPECT_EQ(back.Resolution, "400");
    EXPECT_EQ(back.OutputPrinter, "Other");
    EXPECT_EQ(back.NameMode, "手動");
    EXPECT_EQ(back.WfMain, 0);
    EXPECT_EQ(trv::Settings().OutputFormat, "TIF");
}

TEST_F(SettingsWindow, WithoutAFileTheFirstEntriesAndTheDefaultFolder) {
    trv::Form2 f;
    f.Fill();
    EXPECT_EQ(f.findChild<QComboBox*>("Combo2")->currentText(), "PDF");
    EXPECT_EQ(f.findChild<QLineEdit*>("Text1_0")->text().toStdString(), root.user() + "PdfWriter/");
    EXPECT_TRUE(trv::Dir_Exist(root.user() + "PdfWriter/"));
}

TEST(GsSetup, OffersWhatIsMissing) {
    using V = std::vector<std::vector<std::string>>;
    EXPECT_EQ(trv::Pop_GS::SetupCommands(false, false),
              (V{{"pkexec", "apt-get", "install", "-y", "ghostscript"}, {"pkexec", "k3621-setup-printer"}}));
    EXPECT_EQ(trv::Pop_GS::SetupCommands(true, true), (V{{"k3621-setup-printer"}}));
}

} // namespace

namespace {

// The printer window against a private print server with two printers.
class PrinterWindow : public ::testing::Test {
protected:
    void SetUp() override {
        if (::geteuid() != 0) GTEST_SKIP() << "the private print server runs its backend as root";
        if (!trv::File_Exist("/usr/sbin/cupsd")) GTEST_SKIP() << "cupsd is not installed";
        trv_test::EnsureQtApp();
        ::chmod(dir_.str().c_str(), 0755);
        trv::ProcessOptions opt;
        opt.stdout_path = dir_ / "sock.txt";
        trv::ProcessResult r =
            trv::Process_Run({"/bin/sh", trv_test::SourceDir() + "tests/converter/private_cupsd.sh", "start",
                              dir_.str() + "cups", trv_test::BinDir() + "backend/k3621", trv_test::BinDir() + "K3621"},
                             opt);
        ASSERT_TRUE(r.started && r.exit_code == 0) << "private cupsd did not start";
        started_ = true;
        ::setenv("CUPS_SERVER", (dir_.str() + "cups/cups.sock").c_str(), 1);
        for (const char* p : {"TRVA", "TRVB"})
            ASSERT_EQ(run({"lpadmin", "-p", p, "-E", "-v", "k3621:/", "-m", "drv:///sample.drv/generic.ppd"}), 0);
        ASSERT_EQ(run({"lpadmin", "-d", "TRVB"}), 0);
    }
    void TearDown() override {
        if (started_)
            (void)trv::Process_Run(
                {"/bin/sh", trv_test::SourceDir() + "tests/converter/private_cupsd.sh", "stop", dir_.str() + "cups"});
        ::unsetenv("CUPS_SERVER");
    }
    static int run(const std::vector<std::string>& argv) {
        trv::ProcessOptions opt;
        opt.stdout_path = "/dev/null";
        opt.stderr_path = "/dev/null";
        return trv::Process_Run(argv, opt).exit_code;
    }
    trv_test::TempDir dir_;
    bool started_ = false;
};

TEST_F(PrinterWindow, EmptyBoxPreselectsTheDefaultAndBackLeavesTheBox) {
    trv::Pop_Printer p;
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
    QTimer::singleShot(0, qApp, [] {
        QWidget* w = QApplication::activeModalWidget();
        ASSERT_NE(w, nullptr);
        w->findChild<QPushButton*>("CMD_LUP_RET")->click();
    });
    f.Printer_Click();
    EXPECT_EQ(f.findChild<QLineEdit*>("Text2")->text(), "kept");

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
