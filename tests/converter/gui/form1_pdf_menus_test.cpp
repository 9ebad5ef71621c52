// The main window's PDF security: the menus "セキュリティ" and "ページ抽出"
// shown by the tool, and the protection "セキュリティ" applies, which showing
// or converting again never does.
#include "converter/gui/form1.h"
#include "converter/gui/form3.h"

#include "answers_ui.h"
#include "conv_fixtures.h"
#include "pdf_fixtures.h"
#include "qt_app.h"
#include "security_window_driver.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

using conv_test::AnswersUi;
using conv_test::UseUi;
using trv::Answer;

namespace {

// Fixture opening one result in a main window, with UI answers scripted. Its work folder is the
// WorkTest's.
class MainWindowPdf : public pdf_test::WorkTest {
protected:
    // Declared before `use`, which refers to it, so it is built first and destroyed last.
    AnswersUi ui;
    UseUi use{ui};
    trv_test::QtApp qt;
    trv::ConverterSettings s;
    std::unique_ptr<trv::Form1> w;

    void SetUp() override {
        WorkTest::SetUp();
        s.WorkFolder = work;
    }
    // The window goes first. The shared security record is then cleared so that it does not carry
    // into the next test.
    void TearDown() override {
        w.reset();
        trv::Pdf_Security() = trv::PdfSecurity{};
        WorkTest::TearDown();
    }
    // The user's record: protect with "u"/"m", printing allowed.
    static void record(int check) {
        trv::PdfSecurity& r = trv::Pdf_Security();
        r = trv::PdfSecurity{};
        r.PdfAngoCheck = check;
        r.PdfUserPasswd = "u";
        r.PdfMasterPasswd = "m";
        r.PdfPermissions = "printing";
        ASSERT_EQ(trv::SavePdfSecurity(), 0);
    }
    // Assigning to w destroys any earlier window before the new one shows the result.
    void open(const std::string& name) {
        trv::ResultView v;
        trv::Result_Open(v, name);
        v.outFile = work + name;
        w = std::make_unique<trv::Form1>(v, s, false);
        w->ShowResult();
    }
    // Looks up a menu-bar entry by caption. If it is absent, the test is marked failed and nullptr
    // comes back.
    QAction* menu(const char* caption) {
        for (QAction* a : w->menuBar()->actions())
            if (a->text() == caption) return a;
        ADD_FAILURE() << caption;
        return nullptr;
    }
    std::string status() { return w->statusBar()->currentMessage().toStdString(); }
    static bool opens_without_password(const std::string& path) {
        int code = 0;
        pdf_test::RunTool({"qpdf", "--check", path}, &code);
        // qpdf exits with 0 when the check is clean and 3 when there are only warnings. Either
        // means the file opened without a password.
        return code == 0 || code == 3;
    }
};

// The menus appear only when the configured tool path exists.
TEST_F(MainWindowPdf, TheMenusFollowTheTool) {
    pdf_test::MakePdf(work + "a.PDF", 1, "A");
    struct Case {
        std::string tool;
        bool shown;
    } cases[] = {{trv_test::BinDir() + "ConcatPDF", true}, {root.path("gone/ConcatPDF"), false}};
    // Each case opens a new window, because the tool is read when the window is built.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tool);
        s.PdfAngoSoft = c.tool;
        open("a.PDF");
        EXPECT_EQ(menu("セキュリティ")->isVisible(), c.shown);
        EXPECT_EQ(menu("ページ抽出")->isVisible(), c.shown);
    }
}

TEST_F(MainWindowPdf, AToolWithoutAMasterPasswordAsksForOneWhenAResultIsShown) {
    trv::PdfSecurity& r = trv::Pdf_Security();
    r.PdfAngoSoft = trv_test::BinDir() + "ConcatPDF";
    ASSERT_EQ(trv::SavePdfSecurity(), 0);
    pdf_test::MakePdf(work + "a.PDF", 1, "A");
    open("a.PDF");
    // The only notice expected is the request for a master password.
    EXPECT_EQ(ui.notices, std::vector<std::string>{"確認|PDFセキュリティ-MASTER_PASSWDを設定してください"});
    EXPECT_TRUE(menu("セキュリティ")->isVisible());  // the record's tool, though the settings name none
}

// record(1) sets protection on, yet opening the window must leave the file as it was.
TEST_F(MainWindowPdf, SecurityMenuProtectsUpperCasePdfOutputs) {
    record(1);
    for (const char* name : {"x.pdf", "Doc.PDF"}) pdf_test::MakePdf(work + name, 2, "P");
    s.PdfAngoSoft = trv_test::BinDir() + "ConcatPDF";
    // Shown while the record says "暗号化" (the window always stores it):
    // showing is not protecting.
    const std::string before = pdf_test::ReadFile(work + "Doc.PDF");
    open("Doc.PDF");
    // Status format: name, " = ", then the file's size text.
    EXPECT_EQ(status(), "Doc.PDF = " + trv::Size_Text(trv::File_Size(work + "Doc.PDF")));
    EXPECT_EQ(pdf_test::ReadFile(work + "Doc.PDF"), before);
    EXPECT_TRUE(opens_without_password(work + "Doc.PDF"));
    menu("セキュリティ")->trigger();
    EXPECT_EQ(status(), "Doc.PDF = " + trv::Size_Text(trv::File_Size(work + "Doc.PDF")) + " Security OK");
    // The size in the status must be the protected file's size, not the original's.
    EXPECT_NE(trv::File_Size(work + "Doc.PDF"), static_cast<long long>(before.size())) << "the size is the protected file's";
    EXPECT_FALSE(opens_without_password(work + "Doc.PDF"));
    // The menu on an already protected output: protected anew; the status
    // gives the size of the file as it is now.
    menu("セキュリティ")->trigger();
    // Protecting again still works; the file then opens with "u", its two pages intact.
    EXPECT_EQ(status(), "Doc.PDF = " + trv::Size_Text(trv::File_Size(work + "Doc.PDF")) + " Security OK");
    EXPECT_EQ(pdf_test::PageTexts(work + "Doc.PDF", "u"), "P1|P2|");
    // The permissions must allow printing and forbid extraction.
    const std::string enc = pdf_test::ShowEncryption(work + "Doc.PDF", "u");
    EXPECT_NE(enc.find("print high resolution: allowed"), std::string::npos) << enc;
    EXPECT_NE(enc.find("extract for any purpose: not allowed"), std::string::npos) << enc;

    // "x.pdf" is not a name the menu takes.
    record(0);
    // A lower-case ".pdf" is left untouched by the menu, even with the record set up.
    open("x.pdf");
    const std::string lower_before = pdf_test::ReadFile(work + "x.pdf");
    menu("セキュリティ")->trigger();
    EXPECT_EQ(pdf_test::ReadFile(work + "x.pdf"), lower_before);
}

// Asked for from the menu before protection was ever set up: the window
// comes first, and its confirmation protects the output; "閉" leaves it.
TEST_F(MainWindowPdf, SecurityMenuWithoutASetUpAsksThroughTheWindow) {
    record(0);
    pdf_test::MakePdf(work + "Doc.PDF", 1, "P");
    const std::string before = pdf_test::ReadFile(work + "Doc.PDF");
    open("Doc.PDF");
    pdf_test::DisplayForTheCore display;
    // Each button is tried in turn on the same output: first Close, then OK.
    for (const char* button : {"Command_Close", "Command_OK"}) {
        SCOPED_TRACE(button);
        bool seen = false;
        // The security window runs modally inside trigger(). A zero-delay timer lets this lambda
        // act on it while it is open.
        QTimer::singleShot(0, w.get(), [&] {
            trv::Pop_PWD_PDF* p = pdf_test::SecurityWindowShown();
            ASSERT_NE(p, nullptr);
            seen = true;
            EXPECT_EQ(p->windowTitle(), "PDFセキュリティ設定");
            p->findChild<QLineEdit*>("Text_User")->setText("new");
            QTest::mouseClick(p->findChild<QPushButton*>(button), Qt::LeftButton);
        });
        menu("セキュリティ")->trigger();
        EXPECT_TRUE(seen);
        EXPECT_EQ(status(), "Doc.PDF = " + trv::Size_Text(trv::File_Size(work + "Doc.PDF")) + " Security OK");
        // After Close the bytes are unchanged. Only the OK round leaves the file protected with
        // "new".
        if (std::string(button) == "Command_Close") {
            EXPECT_EQ(pdf_test::ReadFile(work + "Doc.PDF"), before);
        }
    }
    EXPECT_FALSE(opens_without_password(work + "Doc.PDF"));
    EXPECT_EQ(pdf_test::PageTexts(work + "Doc.PDF", "new"), "P1|");
}

TEST_F(MainWindowPdf, AReconvertedPdfIsNotProtectedUnasked) {
    record(1);
    ASSERT_EQ(trv::File_Write_All(work + "Doc.PS", conv_test::PsJob("(Doc)", 2)), 0);
    pdf_test::MakePdf(work + "Doc.PDF", 2, "P");
    trv::ResultView v;
    trv::Result_Open(v, "Doc.PDF");
    v.outFile = work + "Doc.PDF";
    v.psFile = work + "Doc.PS";
    w = std::make_unique<trv::Form1>(v, s, false);
    w->ShowResult();
    // Command2 converts the kept PS again. Even with record(1), the new PDF comes out unprotected
    // and the status has no "Security".
    QTest::mouseClick(w->findChild<QPushButton*>("Command2"), Qt::LeftButton);
    EXPECT_EQ(status().rfind("変換終了 ", 0), 0u) << status();
    EXPECT_EQ(status().find("Security"), std::string::npos) << status();
    EXPECT_TRUE(opens_without_password(work + "Doc.PDF"));
    EXPECT_EQ(pdf_test::Pages(work + "Doc.PDF"), 2);
}

TEST_F(MainWindowPdf, OutputsStayOpenWhenTheRecordDoesNotAskForProtection) {
    record(0);
    pdf_test::MakePdf(work + "Doc.PDF", 1, "P");
    const std::string before = pdf_test::ReadFile(work + "Doc.PDF");
    open("Doc.PDF");
    // With record(0), the shown file and the status are left as they were.
    EXPECT_EQ(pdf_test::ReadFile(work + "Doc.PDF"), before);
    EXPECT_EQ(status().find("Security"), std::string::npos);
}

TEST_F(MainWindowPdf, ExtractionMenuCutsFromTheShownOutput) {
    pdf_test::MakePdf(work + "Doc.PDF", 5, "D");
    open("Doc.PDF");
    // The extraction window runs modally, so a timer drives it from inside trigger().
    QTimer::singleShot(0, w.get(), [this] {
        auto* form3 = w->findChild<trv::Form3*>();
        ASSERT_NE(form3, nullptr);
        ASSERT_TRUE(form3->isVisible());
        // Choose pages 4 to 5, then cut with Command1.
        form3->findChild<QComboBox*>("Combo1_0")->setCurrentText("4");
        form3->findChild<QComboBox*>("Combo1_1")->setCurrentText("5");
        QTest::mouseClick(form3->findChild<QPushButton*>("Command1"), Qt::LeftButton);
        ui.answers = {Answer::No};  // "閉": keep the cut
        QTest::mouseClick(form3->findChild<QPushButton*>("Command3"), Qt::LeftButton);
    });
    menu("ページ抽出")->trigger();
    // The cut lands in "Doc-2.PDF" with pages 4 and 5. The shown output keeps all 5 pages.
    EXPECT_EQ(pdf_test::PageTexts(work + "Doc-2.PDF"), "D4|D5|");
    EXPECT_EQ(pdf_test::Pages(work + "Doc.PDF"), 5);
}

} // namespace
