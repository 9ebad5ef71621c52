// The page-extraction window on real widgets: its lists, a range cut into
// "<base>-2.<ext>" (pages counted by pdfinfo), "保存" over the output and
// "閉" with its question.
#include "converter/gui/form3.h"

#include "converter/conversion_run.h"

#include "answers_ui.h"
#include "conv_fixtures.h"
#include "pdf_fixtures.h"
#include "qt_app.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <gtest/gtest.h>

using conv_test::AnswersUi;
using conv_test::UseUi;
using trv::Answer;

namespace {

// Pages as pdfinfo counts them.
int pdfinfo_pages(const std::string& path) {
    // The page count is parsed from the text after "Pages:"; stoi skips the padding spaces. For
    // example, "Pages:          6" gives 6. Output without that line, as when the file is absent,
    // gives -1.
    const std::string out = pdf_test::RunTool({"pdfinfo", path});
    const std::size_t at = out.find("Pages:");
    return at == std::string::npos ? -1 : std::stoi(out.substr(at + 6));
}

// Each test starts with a six-page Doc.PDF in the work folder, and the window is pointed at it as
// the output.
class PageWindow : public pdf_test::WorkTest {
protected:
    AnswersUi ui;
    UseUi use{ui};
    trv_test::QtApp qt;
    trv::Form3 w;

    void SetUp() override {
        WorkTest::SetUp();
        pdf_test::MakePdf(work + "Doc.PDF", 6, "D");
        w.SetOutput(work, "Doc.PDF");
    }
    template <class T>
    T* child(const char* name) {
        // Reports a missing object by its name as a failure.
        T* c = w.findChild<T*>(name);
        EXPECT_NE(c, nullptr) << name;
        return c;
    }
    void click(const char* name) { QTest::mouseClick(child<QPushButton>(name), Qt::LeftButton); }
    // Sets the first and last page by typing into the editable lists.
    void range(const char* first, const char* last) {
        child<QComboBox>("Combo1_0")->setCurrentText(first);
        child<QComboBox>("Combo1_1")->setCurrentText(last);
    }
    std::string box() { return child<QLineEdit>("Text1")->text().toStdString(); }
    std::string status() { return child<QStatusBar>("StatusBar1")->currentMessage().toStdString(); }
};

TEST_F(PageWindow, CaptionsAndListsOnOpening) {
    EXPECT_EQ(w.windowTitle(), "ページ抽出");
    EXPECT_EQ(child<QLabel>("Label1")->text(), "ページ-開始");
    EXPECT_EQ(child<QLabel>("Label2")->text(), " 終了");
    for (const char* name : {"Combo1_0", "Combo1_1"}) {
        auto* c = child<QComboBox>(name);
        EXPECT_TRUE(c->isEditable());
        // Both lists offer pages 1 to 20 and start at 1.
        ASSERT_EQ(c->count(), 20);
        EXPECT_EQ(c->itemText(19), "20");
        EXPECT_EQ(c->currentText(), "1");
    }
    const std::pair<const char*, const char*> buttons[] = {
        {"Command1", "実行"}, {"Command2", "表示"}, {"Command4", "CLip↓"}, {"Command5", "保存"}, {"Command3", "閉"}};
    for (const auto& [name, caption] : buttons) EXPECT_EQ(child<QPushButton>(name)->text(), caption);
    EXPECT_EQ(box(), "");
}

TEST_F(PageWindow, RunCutsExactlyTheRange) {
    // Each case gives the range typed, the last page the list shows afterwards, the result word,
    // the page count pdfinfo finds in the cut (-1 for none) and the cut's page texts.
    struct Case {
        const char* first;
        const char* last;
        const char* shownLast;
        const char* result;
        int pages;
        const char* texts;
    } cases[] = {
        {"2", "4", "4", "OK", 3, "D2|D3|D4|"},
        {"5", "3", "5", "OK", 1, "D5|"},  // a last page before the first becomes the first
        {"9", "9", "9", "NG", -1, ""},    // past the end: nothing written
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.first) + "-" + c.last);
        ui.asked.clear();
        range(c.first, c.last);
        click("Command1");
        // For 5 to 3, the last page is raised to 5, so the cut holds only page 5.
        EXPECT_EQ(child<QComboBox>("Combo1_1")->currentText().toStdString(), c.shownLast);
        // Every cut goes to the same name, the output's base with "-2" added.
        EXPECT_EQ(box(), "Doc-2.PDF");
        EXPECT_EQ(ui.asked, std::vector<std::string>{std::string("確認|") + c.result});
        // The status bar says why a cut failed.
        EXPECT_EQ(status().rfind(c.result, 0), 0u) << status();
        if (c.pages < 0) {
            // The failed range is explained using the output's real count of six pages.
            EXPECT_NE(status().find("has 6 pages, no page 9"), std::string::npos) << status();
        }
        EXPECT_EQ(pdfinfo_pages(work + "Doc-2.PDF"), c.pages);
        if (c.pages > 0) {
            EXPECT_EQ(pdf_test::PageTexts(work + "Doc-2.PDF"), c.texts);
        }
    }
    EXPECT_EQ(pdfinfo_pages(work + "Doc.PDF"), 6);  // the output itself is untouched

    click("Command4");
    // After the NG case pdfinfo finds no pages in Doc-2.PDF, and the clip line shows size 0.
    EXPECT_EQ(status(), "Clip = " + work + "Doc-2.PDF 0");
}

TEST_F(PageWindow, SaveWritesTheCutOverTheOutputOnlyOnYes) {
    range("3", "4");
    click("Command1");
    ui.answers = {Answer::No};
    // Answered No: the output keeps its six pages and the cut stays named in the box.
    click("Command5");
    EXPECT_EQ(ui.asked.back(), "確認|上書き保存します");
    EXPECT_EQ(pdfinfo_pages(work + "Doc.PDF"), 6);
    EXPECT_EQ(box(), "Doc-2.PDF");

    ui.answers = {Answer::Yes};
    click("Command5");
    // Answered Yes: the output now holds only pages 3 and 4, the cut file is gone and the box is
    // empty.
    EXPECT_EQ(pdf_test::PageTexts(work + "Doc.PDF"), "D3|D4|");
    EXPECT_FALSE(trv::File_Exist(work + "Doc-2.PDF"));
    EXPECT_EQ(box(), "");
}

// Nothing to write back: said at once, no question, the output untouched.
TEST_F(PageWindow, SaveAfterNothingWasCutSaysWhy) {
    // Saving before any cut only gives the reason; no overwrite question is asked.
    click("Command5");
    EXPECT_EQ(ui.asked, std::vector<std::string>{"確認|抽出したファイルがないため、保存しません"});
    range("9", "9");
    click("Command1");  // "NG": past the end
    ui.asked.clear();
    click("Command5");
    // After a failed cut, the reason names the result and the missing pages. It appears both as
    // the question's text and on the status line.
    const std::string why = "ページ抽出が NG のため、保存しません: Doc-2.PDF にページがありません";
    EXPECT_EQ(ui.asked, std::vector<std::string>{"確認|" + why});
    EXPECT_EQ(status(), why);
    EXPECT_EQ(pdfinfo_pages(work + "Doc.PDF"), 6);
}

// A long status line (a path and its size) is read whole: the window widens for it.
TEST_F(PageWindow, StatusLineIsNotClipped) {
    // A fixed width of 300 is narrower than the clip line that follows.
    w.setFixedWidth(300);  // narrower than the line, as the window is laid out
    w.show();
    range("1", "1");
    click("Command1");
    click("Command4");
    auto* bar = child<QStatusBar>("StatusBar1");
    EXPECT_EQ(status(), "Clip = " + work + "Doc-2.PDF " + trv::Size_Text(trv::File_Size(work + "Doc-2.PDF")));
    // The status bar must end up at least as wide as its message's text.
    EXPECT_GE(bar->width(), bar->fontMetrics().horizontalAdvance(bar->currentMessage()));
}

TEST_F(PageWindow, CloseAsksBeforeDeletingTheCut) {
    range("1", "2");
    click("Command1");
    ui.answers = {Answer::No};
    click("Command3");
    // Answered No: the cut file stays and is still named in the box.
    EXPECT_EQ(ui.asked.back(), "確認|削除します = Doc-2.PDF");
    EXPECT_TRUE(trv::File_Exist(work + "Doc-2.PDF"));
    EXPECT_EQ(box(), "Doc-2.PDF");

    ui.answers = {Answer::Yes};
    click("Command3");
    EXPECT_FALSE(trv::File_Exist(work + "Doc-2.PDF"));
    EXPECT_EQ(box(), "");
    // Nothing left to delete: no question.
    const std::size_t asked = ui.asked.size();
    // With the cut already deleted, the button asks nothing.
    click("Command3");
    EXPECT_EQ(ui.asked.size(), asked);
}

} // namespace
