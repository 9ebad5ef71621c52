// The download-site window of the PDF tools: its rows, what "開く" asks,
// what "設置" says, and the system-version rule of the run-time rows.
#include "converter/gui/pop_pdf_concat.h"

#include "answers_ui.h"
#include "conv_fixtures.h"
#include "converter/pdf_concat.h"
#include "qt_app.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using conv_test::AnswersUi;
using conv_test::UseUi;

namespace {

TEST(ToolDownloads, SystemVersionsCompareNumberByNumber) {
    struct Case {
        const char* release;
        bool later;
    } cases[] = {{"6.1.0-13-amd64", true}, {"2.5.0.2195", false}, {"2.5.0.2196", true}, {"2.5", false},
                 {"2.10.0", true},         {"", false}};
    for (const Case& c : cases)
        EXPECT_EQ(trv::Pop_Pdf_concat::LaterThan(c.release, "2.5.0.2195"), c.later) << c.release;
}

class ToolDownloadsWindow : public ::testing::Test {
protected:
    conv_test::Root root;
    AnswersUi ui;
    UseUi use{ui};
    trv_test::QtApp qt;
    trv::Pop_Pdf_concat w;

    void SetUp() override { trv::Pdf_Security() = trv::PdfSecurity{}; }
    void TearDown() override { trv::Pdf_Security() = trv::PdfSecurity{}; }
    template <class T>
    T* child(const char* name) {
        T* c = w.findChild<T*>(name);
        EXPECT_NE(c, nullptr) << name;
        return c;
    }
};

TEST_F(ToolDownloadsWindow, RowsQuestionsAndSetup) {
    EXPECT_EQ(w.windowTitle(), "PDF Security concat Setup");
    EXPECT_EQ(child<QGroupBox>("Frame1")->title(), "追加 Prpgram EXE DownLoad Site");
    EXPECT_EQ(child<QLabel>("Label0")->text(), "Concat-PDF");
    EXPECT_EQ(child<QLabel>("Label1")->text(), ".NET Framework 1.1 再頒布可能パッケージ ");
    EXPECT_EQ(child<QLabel>("Label2")->text(), "J # .NET Version 1.1 再頒布可能パッケージ ");
    // Every Linux release is later than the old system version: the run-time rows are off.
    EXPECT_TRUE(child<QPushButton>("Command_Open0")->isEnabled());
    EXPECT_FALSE(child<QPushButton>("Command_Open1")->isEnabled());

    // Answered No: the question is asked, nothing is opened.
    w.Open_Click(0);
    w.Open_Click(2);
    EXPECT_EQ(ui.asked, (std::vector<std::string>{"確認|Internet ConcatPDF ダウンロードページを開きます",
                                                  "確認|J# .NET Version 1.1 再頒布可能パッケージ ダウンロードページを開きます"}));
    EXPECT_EQ(trv::Pop_Pdf_concat::RowPage(0), "https://packages.debian.org/bookworm/qpdf");

    // "設置": the tool named in the record is there, or it is not.
    ui.asked.clear();
    trv::Pdf_Security().PdfAngoSoft = trv_test::BinDir() + "ConcatPDF";
    w.Setup_Click();
    trv::Pdf_Security().PdfAngoSoft = root.path("missing/ConcatPDF");
    w.Setup_Click();
    EXPECT_EQ(ui.asked, (std::vector<std::string>{"確認|設置済み", "確認|「開く」から設置してください"}));
}

} // namespace
