// The settings window: filled from the file's own lines, saved back.
#include "converter/gui/form2.h"

#include "answers_ui.h"
#include "conv_fixtures.h"
#include "qt_app.h"
#include "shared/codepage.h"
#include "shared/identity.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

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

} // namespace
