// The settings window's PDF security: "設定" beside " PDF Security*" opens the
// security window and stores what it confirms; "保存" keeps the record naming
// the same tool without losing its passwords; "PDF ANGO" opens the download sites.
#include "converter/gui/form2.h"

#include "answers_ui.h"
#include "conv_fixtures.h"
#include "pdf_fixtures.h"
#include "qt_app.h"
#include "security_window_driver.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// TearDown resets the process-wide PDF security record so one test's values do not carry into the
// next.
class SettingsWindowPdf : public pdf_test::WorkTest {
protected:
    conv_test::AnswersUi ui;
    conv_test::UseUi use{ui};
    trv_test::QtApp qt;
    void TearDown() override {
        trv::Pdf_Security() = trv::PdfSecurity{};
        WorkTest::TearDown();
    }
    // Clears the in-memory record and loads it again, so the result comes from storage and not
    // from what the window left in memory. The load's result is ignored.
    static trv::PdfSecurity stored() {
        trv::Pdf_Security() = trv::PdfSecurity{};
        (void)trv::LoadPdfSecurity();
        return trv::Pdf_Security();
    }
};

TEST_F(SettingsWindowPdf, SetUpStoresWhatTheWindowConfirms) {
    trv::Form2 f;
    f.Fill();
    pdf_test::DisplayForTheCore display;
    for (const char* button : {"Command_Close", "Command_OK"}) {
        SCOPED_TRACE(button);
        bool seen = false;
        // Queued before the click because the click on Command1 does not return while the modal
        // security window is open. The zero-delay timer fires inside that window's event loop and
        // drives it.
        QTimer::singleShot(0, &f, [&] {
            trv::Pop_PWD_PDF* p = pdf_test::SecurityWindowShown();
            ASSERT_NE(p, nullptr);
            seen = true;
            EXPECT_EQ(p->windowTitle(), "PDFセキュリティ設定");
            EXPECT_TRUE(p->isModal());
            p->findChild<QLineEdit*>("Text_Master")->setText("boss");
            p->findChild<QCheckBox*>("Check_Edit")->setChecked(true);
            QTest::mouseClick(p->findChild<QPushButton*>(button), Qt::LeftButton);
        });
        QTest::mouseClick(f.findChild<QPushButton*>("Command1"), Qt::LeftButton);
        EXPECT_TRUE(seen);
    }
    // Read after both rounds, closing with Close and then with OK.
    const trv::PdfSecurity r = stored();
    EXPECT_EQ(r.PdfMasterPasswd, "boss");
    // Checking Check_Edit stores these three permission words.
    EXPECT_EQ(r.PdfPermissions, "modify-contents copy modify-annotations");
    EXPECT_EQ(r.PdfAngoCheck, 1);
}

TEST_F(SettingsWindowPdf, SaveNamesTheNewToolInTheRecordAndKeepsItsPasswords) {
    trv::PdfSecurity& r = trv::Pdf_Security();
    r.PdfAngoCheck = 1;
    r.PdfUserPasswd = "u";
    r.PdfMasterPasswd = "m";
    ASSERT_EQ(trv::SavePdfSecurity(), 0);
    // Memory is wiped after saving. The window's save must therefore keep passwords it never
    // loaded into memory.
    r = trv::PdfSecurity{};  // this process never read it

    trv::Form2 f;
    f.Fill();
    const std::string tool = trv_test::BinDir() + "ConcatPDF";
    f.findChild<QLineEdit*>("PDF_ANGO_SOFT_")->setText(QString::fromStdString(tool));
    QTest::mouseClick(f.findChild<QPushButton*>("Command2"), Qt::LeftButton);
    const trv::PdfSecurity back = stored();
    EXPECT_EQ(back.PdfAngoSoft, tool);
    EXPECT_EQ(back.PdfUserPasswd, "u");
    EXPECT_EQ(back.PdfMasterPasswd, "m");
    // The new tool path also reaches the in-memory settings.
    EXPECT_EQ(trv::Settings().PdfAngoSoft, tool);
}

} // namespace
