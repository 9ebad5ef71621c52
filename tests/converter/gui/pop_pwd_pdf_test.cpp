// The PDF security window on real widgets: what it shows of the passed
// values, what "設定 OK", "閉", "リセット" and "保存" hand back, and that what
// it sets up really protects an output (read back by qpdf).
#include "converter/gui/pop_pwd_pdf.h"

#include "answers_ui.h"
#include "conv_fixtures.h"
#include "converter/conversion_run.h"
#include "pdf_fixtures.h"
#include "qt_app.h"
#include "security_window_driver.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

using conv_test::AnswersUi;
using conv_test::UseUi;

namespace {

// WorkTest supplies the `work` directory where the tests write their PDF outputs.
class SecurityWindow : public pdf_test::WorkTest {
protected:
    AnswersUi ui;
    UseUi use{ui};
    trv_test::QtApp qt;  // before any widget
    trv::Pop_PWD_PDF w;

    // Records a failure naming any missing child, then returns what findChild found.
    template <class T>
    T* child(const char* name) {
        T* c = w.findChild<T*>(name);
        EXPECT_NE(c, nullptr) << name;
        return c;
    }
    void click(const char* name) { QTest::mouseClick(child<QPushButton>(name), Qt::LeftButton); }
    // Opens the window on the values and runs `act` while it waits.
    bool run(std::string& user, std::string& master, std::string& perms, int& show,
             const std::function<void()>& act, bool modal = true) {
        // The zero-delay timer runs `act` once Main is waiting on the window; Main returns only
        // after `act` confirms or closes the window.
        QTimer::singleShot(0, &w, act);
        // Main returns true on confirmation and then writes the boxes back into user, master,
        // perms and show; on any other ending it leaves them as passed.
        return w.Main(user, master, perms, show, modal, "PDFセキュリティ設定");
    }
    std::string box(const char* name) { return child<QLineEdit>(name)->text().toStdString(); }
};

TEST_F(SecurityWindow, ShowsThePassedValuesMaskedAndHandsBackTheBoxesOnOk) {
    // For example, stored "printing" ticks only Print; ticking both boxes hands back "printing
    // modify-contents copy modify-annotations". Stored "modify-contents copy" ticks only Edit;
    // clearing both hands back "".
    struct Case {
        const char* stored;   // permission words passed in
        bool print, edit;     // the boxes they tick
        bool newPrint, newEdit;
        const char* handed;   // the words handed back
    } cases[] = {
        {"", false, false, true, false, "printing"},
        {"printing", true, false, true, true, "printing modify-contents copy modify-annotations"},
        {"modify-contents copy", false, true, false, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        std::string user = "u1", master = "m1", perms = c.stored;
        int show = 0;
        const bool ok = run(user, master, perms, show, [&] {
            EXPECT_EQ(w.windowTitle(), "PDFセキュリティ設定");
            EXPECT_EQ(box("Text_User"), "u1");
            EXPECT_EQ(box("Text_Master"), "m1");
            EXPECT_EQ(child<QLineEdit>("Text_User")->echoMode(), QLineEdit::Password);
            EXPECT_EQ(child<QCheckBox>("Check_Print")->isChecked(), c.print);
            EXPECT_EQ(child<QCheckBox>("Check_Edit")->isChecked(), c.edit);
            // The encryption box is always ticked and cannot be changed here.
            auto* ango = child<QCheckBox>("Check_Ango");
            EXPECT_TRUE(ango->isChecked());
            EXPECT_FALSE(ango->isEnabled());
            child<QCheckBox>("Check_Print")->setChecked(c.newPrint);
            child<QCheckBox>("Check_Edit")->setChecked(c.newEdit);
            // Ticking Check_Visible shows the master password in plain text, and show comes back
            // as 1.
            child<QCheckBox>("Check_Visible")->setChecked(true);
            EXPECT_EQ(child<QLineEdit>("Text_Master")->echoMode(), QLineEdit::Normal);
            child<QLineEdit>("Text_User")->setText("u2");
            // Enter in the user password box confirms.
            QTest::keyClick(child<QLineEdit>("Text_User"), Qt::Key_Return);
        });
        EXPECT_TRUE(ok);
        EXPECT_EQ(user, "u2");
        EXPECT_EQ(master, "m1");
        EXPECT_EQ(perms, c.handed);
        EXPECT_EQ(show, 1);
        // Confirming also sets the shared security record's encryption flag.
        EXPECT_EQ(trv::Pdf_Security().PdfAngoCheck, 1);
    }
}

// "設定 OK" without a master password asks for one and waits; the output is
// protected only once one is set.
TEST_F(SecurityWindow, OkWithoutAMasterPasswordAsksForOne) {
    const std::string out = work + "Doc.PDF";
    pdf_test::MakePdf(out, 1, "P");
    trv::PdfSecurity& r = trv::Pdf_Security();
    r.PdfAngoCheck = 1;
    r.PdfUserPasswd = "u";
    // The saved record has a user password but no master password.
    ASSERT_EQ(trv::SavePdfSecurity(), 0);
    // Lets SecureOutput open the real security window while the widgets stay offscreen.
    pdf_test::DisplayForTheCore display;
    bool asked = false;
    // This runs while SecureOutput waits on the window it opened.
    QTimer::singleShot(0, &w, [&] {
        auto* p = pdf_test::SecurityWindowShown();
        ASSERT_NE(p, nullptr);
        QTest::mouseClick(p->findChild<QPushButton*>("Command_OK"), Qt::LeftButton);
        // The request for a master password is captured here, since the window stays open after
        // OK.
        asked = ui.notices == std::vector<std::string>{"確認|PDFセキュリティ-MASTER_PASSWDを設定してください"};
        EXPECT_TRUE(p->isVisible());  // still waiting for an answer
        QTest::mouseClick(p->findChild<QPushButton*>("Command_Close"), Qt::LeftButton);
    });
    // Closing the window without a master password still returns "Security OK", but the file is
    // left unencrypted, as the check on ShowEncryption shows.
    EXPECT_EQ(trv::SecureOutput(out), "Security OK");  // closed unprotected, as asked
    EXPECT_TRUE(asked);
    EXPECT_NE(pdf_test::ShowEncryption(out, "").find("File is not encrypted"), std::string::npos);
}

// One set of values is reused for all three endings with a non-modal window, so every ending has
// to leave them untouched for the next.
TEST_F(SecurityWindow, CloseResetAndEscapeKeepThePassedValues) {
    std::string user = "u", master = "m", perms = "printing";
    int show = 0;
    for (const char* how : {"Command_Close", "Esc", "title bar"}) {
        SCOPED_TRACE(how);
        EXPECT_FALSE(run(user, master, perms, show, [&] {
            child<QLineEdit>("Text_User")->setText("changed");
            child<QCheckBox>("Check_Edit")->setChecked(true);
            // Reset brings the boxes back to the values passed in and unticks Edit.
            click("Command_Reset");
            EXPECT_EQ(box("Text_User"), "u");
            EXPECT_FALSE(child<QCheckBox>("Check_Edit")->isChecked());
            // The master box is changed after the reset, so closing has to discard this change as
            // well.
            child<QLineEdit>("Text_Master")->setText("changed");
            if (std::string(how) == "Esc") QTest::keyClick(&w, Qt::Key_Escape);
            else if (std::string(how) == "title bar") w.close();
            else click(how);
        }, false));
        EXPECT_EQ(user, "u");
        EXPECT_EQ(master, "m");
        EXPECT_EQ(perms, "printing");
        // Each of the three endings hides the window.
        EXPECT_FALSE(w.isVisible());
    }
}

TEST_F(SecurityWindow, ToolLabelChoosesTheToolAndPasswordBoxesSelectOnFocus) {
    std::string user = "u", master = "secret", perms;
    int show = 0;
    // Supplies the answer to the file prompt that clicking Label_Concat opens.
    ui.texts = {"/opt/tools/ConcatPDF"};
    EXPECT_TRUE(run(user, master, perms, show, [&] {
        QTest::mouseClick(child<QWidget>("Label_Concat"), Qt::LeftButton);
        EXPECT_EQ(box("PDF_ANGO_SOFT_"), "/opt/tools/ConcatPDF");
        // A click that gives the box the focus leaves the whole password selected.
        w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        auto* m = child<QLineEdit>("Text_Master");
        QTest::mouseClick(m, Qt::LeftButton, {}, QPoint(3, 3));
        QCoreApplication::processEvents();
        EXPECT_EQ(m->selectedText(), "secret");
        // Save writes the record before OK, so the tool path can be read back from the saved
        // settings after the window closes.
        click("Command_Save");
        click("Command_OK");
    }));
    // The shared record is cleared first, so the tool path can only come from what Save wrote.
    trv::Pdf_Security() = trv::PdfSecurity{};
    (void)trv::LoadPdfSecurity();
    EXPECT_EQ(trv::Pdf_Security().PdfAngoSoft, "/opt/tools/ConcatPDF");
}

// What the window saves is what the menu "セキュリティ" protects with: the
// output then opens only with its password.
TEST_F(SecurityWindow, SavedSettingsProtectAnOutputThatOpensOnlyWithItsPassword) {
    const std::string out = work + "Doc.PDF";
    pdf_test::MakePdf(out, 2, "P");
    std::string user, master, perms;
    int show = 0;
    ASSERT_TRUE(run(user, master, perms, show, [&] {
        child<QLineEdit>("Text_User")->setText("open me");
        child<QLineEdit>("Text_Master")->setText("owner");
        child<QCheckBox>("Check_Print")->setChecked(true);
        child<QComboBox>("Combo_Cipher")->setCurrentText("AES-256");
        click("Command_Save");
        click("Command_OK");
    }));
    trv::Pdf_Security() = trv::PdfSecurity{};
    // The test expects LoadPdfSecurity to return 9 for this saved record.
    ASSERT_EQ(trv::LoadPdfSecurity(), 9);
    // The "AES-256" choice is stored as 256 cipher bits.
    EXPECT_EQ(trv::Pdf_Security().PdfCipherBits, 256);
    EXPECT_EQ(trv::Pdf_Security().PdfUserPasswd, "open me");
    EXPECT_EQ(trv::Pdf_Security().PdfPermissions, "printing");

    // SecureOutput protects the output with the record just loaded.
    EXPECT_EQ(trv::SecureOutput(out), "Security OK");
    int code = 0;
    // qpdf must fail to open the output with a wrong password.
    pdf_test::RunTool({"qpdf", "--check", "--password=wrong", out}, &code);
    EXPECT_NE(code, 0) << "a wrong password opened the output";
    const std::string enc = pdf_test::ShowEncryption(out, "open me");
    EXPECT_NE(enc.find("R = 6"), std::string::npos) << enc;  // AES-256
    // Only printing was ticked, so printing is allowed and other changes are not.
    EXPECT_NE(enc.find("print high resolution: allowed"), std::string::npos) << enc;
    EXPECT_NE(enc.find("modify other: not allowed"), std::string::npos) << enc;
    // With the user password, both pages still read back as "P1|P2|".
    EXPECT_EQ(pdf_test::PageTexts(out, "open me"), "P1|P2|");
}

} // namespace
