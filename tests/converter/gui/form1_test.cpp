// The main window on real widgets: captions, buttons, keys, the name box's
// drag, the fixed height and minimum width, the place file.
#include "converter/gui/form1.h"

#include "answers_ui.h"
#include "converter/board_link.h"
#include "conv_fixtures.h"
#include "qt_app.h"
#include "shared/dialogs/forms.h"
#include "shared/dialogs/place_file.h"
#include "shared/identity.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <gtest/gtest.h>
#include <filesystem>
#include <memory>

using conv_test::AnswersUi;
using conv_test::UseUi;

namespace {

// Each test gets a real Qt application, a fresh work folder and a temporary data home, then calls
// open() to build the window. Tests queue replies in ui.answers and ui.texts and read back
// ui.asked, ui.modes and ui.filters.
class MainWindow : public ::testing::Test {
protected:
    conv_test::Root root;
    trv_test::TempDir home;
    AnswersUi ui;
    // Declared after ui because it is built from it, and members are constructed in declaration
    // order.
    UseUi use{ui};
    trv::ConverterSettings s;
    // Held by pointer so each open() can replace the window. TearDown resets it before the
    // data-home variable is removed.
    std::unique_ptr<trv::Form1> w;

    void SetUp() override {
        trv_test::EnsureQtApp();
        ::setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
        trv::Root_Init();
        s.WorkFolder = root.work();
        // The assertion treats a return of 1 as success.
        ASSERT_EQ(trv::Dir_Make(s.WorkFolder), 1);
    }
    void TearDown() override {
        w.reset();
        ::unsetenv("XDG_DATA_HOME");
    }
    // Writes the output file and a print job with the same base name beside it, then shows both in
    // a new window. For example, open("a.PDF") writes work/a.PDF and work/a.PS. The default bytes
    // are 10 long, which is the size the clip line reports in KeysBeforeTheControls. A pdfImg of 1
    // makes the window select "PDFimg".
    void open(const std::string& name, int pdfImg = 0, const std::string& bytes = "%PDF-1.4 x") {
        ASSERT_EQ(trv::File_Write_All(s.WorkFolder + name, bytes), 0);
        ASSERT_EQ(trv::File_Write_All(s.WorkFolder + trv::Path_Split(name).base + ".PS", conv_test::PsJob("(t)", 1)), 0);
        trv::ResultView v;
        trv::Result_Open(v, name);
        v.psFile = s.WorkFolder + trv::Path_Split(name).base + ".PS";
        v.outFile = s.WorkFolder + name;
        v.pdfImg = pdfImg;
        w = std::make_unique<trv::Form1>(v, s, false);
        w->ShowResult();
    }
    template <class T>
    T* child(const char* name) {
        return w->findChild<T*>(name);
    }
    // File_Exist reports a present file as 1, so any other value counts as absent.
    bool exists(const std::string& name) const { return trv::File_Exist(s.WorkFolder + name) == 1; }
    std::string status() { return w->statusBar()->currentMessage().toStdString(); }
};

TEST_F(MainWindow, CaptionsListsAndStatus) {
    // 1234 bytes give the status line "a.PDF = 1,234", with a thousands separator.
    open("a.PDF", 0, std::string(1234, 'x'));
    EXPECT_EQ(w->windowTitle().toStdString(), "K3621 TIF PDF");
    auto* combo = child<QComboBox>("Combo2");
    QStringList items;
    for (int i = 0; i < combo->count(); ++i) items << combo->itemText(i);
    EXPECT_EQ(items, QStringList({"PDF", "PDFimg", "TIF", "BMP", "JPG", "PNG", "GIF"}));
    EXPECT_EQ(combo->currentText(), "PDF");
    EXPECT_EQ(child<QPushButton>("Command2")->text(), "変換");
    EXPECT_EQ(child<QPushButton>("Command3")->text(), "Name↓");
    EXPECT_EQ(child<QPushButton>("Command4")->text(), "CLip↓");
    const char* deliver[] = {"表示", "Mail", "保存", "削除", "終了"};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(child<QPushButton>(("Command1_" + std::to_string(i)).c_str())->text(), deliver[i]);
    QStringList menus;
    // Only visible actions are counted, so hidden menus drop out of the list.
    for (QAction* a : w->menuBar()->actions())
        if (a->isVisible()) menus << a->text();
    // No PDF security program: its two menus are hidden.
    EXPECT_EQ(menus, QStringList({"【設定】", "Viewer-II", "【ﾍﾙﾌﾟ】"}));
    auto* name = child<QLineEdit>("Text1");
    EXPECT_EQ(name->text(), "a.PDF");
    EXPECT_TRUE(name->isReadOnly());
    EXPECT_EQ(status(), "a.PDF = 1,234");
}

TEST_F(MainWindow, TheFormatListShowsItsLongestEntryWhole) {
    open("a.PDF", 1);
    auto* combo = child<QComboBox>("Combo2");
    EXPECT_EQ(combo->currentText(), "PDFimg");
    // The combo must be at least as wide as its size hint, so "PDFimg", its longest entry, is not
    // cut off.
    EXPECT_GE(combo->width(), combo->sizeHint().width());
}

// An image output of several pages goes with its further page files; a file
// of the user's that only looks like one stays.
TEST_F(MainWindow, DeleteAndQuitTakeTheFurtherPageFiles) {
    // The delete and quit buttons run over the same set of files. Each round writes them again and
    // clears them at the end, so the second button starts exactly where the first did.
    for (const char* button : {"Command1_3", "Command1_4"}) {
        SCOPED_TRACE(button);
        // Of these, only a_2 and a_3 continue a.GIF. a_5 comes after a missing a_4, a_final has no
        // page number, and a_2.PDF is of another kind.
        for (const char* f : {"a_2.GIF", "a_3.GIF", "a_5.GIF", "a_final.GIF", "a_2.PDF"})
            ASSERT_EQ(trv::File_Write_All(s.WorkFolder + f, "GIF89a"), 0);
        open("a.GIF", 0, "GIF89a");
        // One Yes is queued for the deletion question.
        ui.answers = {trv::Answer::Yes};
        QTest::mouseClick(child<QPushButton>(button), Qt::LeftButton);
        EXPECT_FALSE(exists("a.GIF"));
        EXPECT_FALSE(exists("a_2.GIF"));
        EXPECT_FALSE(exists("a_3.GIF"));
        // The page file was moved into the wastebasket under the data home, not removed outright.
        EXPECT_TRUE(trv::File_Exist(home / "data/Trash/files/a_2.GIF")) << "in the wastebasket, as the first page";
        // Not a page of this output: after a gap, another name, another kind.
        EXPECT_TRUE(exists("a_5.GIF"));
        EXPECT_TRUE(exists("a_final.GIF"));
        EXPECT_TRUE(exists("a_2.PDF"));
        // Clears the remaining a_ files and the wastebasket so the next button sees the same
        // starting state.
        trv::File_del(s.WorkFolder + "a_*");
        std::filesystem::remove_all(home / "data/Trash");
    }
}

TEST_F(MainWindow, APressInTheNameBoxSelectsTheWholeName) {
    open("a.PDF");
    auto* name = child<QLineEdit>("Text1");
    // Clears any selection first, so the full selection checked below can only come from the
    // click.
    name->deselect();
    QTest::mouseClick(name, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(name->selectedText(), "a.PDF");
}

TEST_F(MainWindow, PdfOfPageImagesSelectsItsEntry) {
    open("a.PDF", 1);
    EXPECT_EQ(child<QComboBox>("Combo2")->currentText(), "PDFimg");
}

TEST_F(MainWindow, QuitAnsweredNoKeepsTheFileAndCloses) {
    open("a.PDF");
    // No answer is queued, so the deletion question is answered No. The question's title and text
    // are recorded joined by '|'.
    QTest::mouseClick(child<QPushButton>("Command1_4"), Qt::LeftButton);
    EXPECT_EQ(ui.asked.back(), "確認|ファイルを削除します");
    EXPECT_TRUE(exists("a.PDF"));
    EXPECT_TRUE(exists("a.PS"));
    EXPECT_FALSE(w->isVisible());
}

TEST_F(MainWindow, DeleteClosesOnlyOnceTheOutputIsGone) {
    open("a.PDF");
    // With no queued answer the window stays open, because the output still exists.
    QTest::mouseClick(child<QPushButton>("Command1_3"), Qt::LeftButton);  // answered No
    EXPECT_TRUE(w->isVisible());
    ui.answers = {trv::Answer::Yes};
    QTest::mouseClick(child<QPushButton>("Command1_3"), Qt::LeftButton);
    EXPECT_FALSE(exists("a.PDF"));
    EXPECT_FALSE(w->isVisible());
}

TEST_F(MainWindow, DeleteOfAnOutputThatCannotBeRemovedKeepsTheWindow) {
    open("a.PDF");
    // A data folder that cannot be made: the wastebasket refuses the file.
    ASSERT_EQ(trv::File_Write_All(home / "file", "x"), 0);
    ::setenv("XDG_DATA_HOME", (home / "file/data").c_str(), 1);
    ui.answers = {trv::Answer::Yes};
    QTest::mouseClick(child<QPushButton>("Command1_3"), Qt::LeftButton);
    EXPECT_TRUE(exists("a.PDF"));
    EXPECT_TRUE(w->isVisible());
}

TEST_F(MainWindow, KeysBeforeTheControls) {
    open("a.PDF");
    auto* combo = child<QComboBox>("Combo2");
    // The keys are sent to the combo while it holds the focus. They still reach the window's own
    // handling, and the combo's text stays "PDF".
    combo->setFocus();
    // Q, Esc and the other silent keys do nothing, wherever the focus is.
    for (Qt::Key k : {Qt::Key_Q, Qt::Key_Escape, Qt::Key_I, Qt::Key_E, Qt::Key_D, Qt::Key_S})
        QTest::keyClick(combo, k);
    EXPECT_TRUE(ui.asked.empty());
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(combo->currentText(), "PDF");

    // M mails: the mail sender is started (here it is missing, and the window says so).
    QTest::keyClick(combo, Qt::Key_M);
    // rfind with position 0 is a prefix test: the status line must start with "K3614 ".
    EXPECT_EQ(status().rfind("K3614 ", 0), 0u) << status();

    QTest::keyClick(combo, Qt::Key_C);
    // The trailing 10 is the size of open()'s default bytes, "%PDF-1.4 x".
    EXPECT_EQ(status(), "Clip = " + s.WorkFolder + "a.PDF 10");

    // The rename dialog receives "b" as the typed name. The extension is kept, so the file is
    // renamed on disk to b.PDF.
    ui.texts = {"b"};
    QTest::keyClick(combo, Qt::Key_N);
    EXPECT_EQ(ui.asked.back(), "ファイル名の変更|");
    EXPECT_EQ(child<QLineEdit>("Text1")->text(), "b.PDF");
    EXPECT_TRUE(exists("b.PDF"));

    // With a modifier the key is the control's own.
    QTest::keyClick(combo, Qt::Key_N, Qt::ControlModifier);
    // Ctrl+N asks nothing more: the question count stays at the one from the plain N.
    EXPECT_EQ(ui.asked.size(), 1u);

    // Insert in the name box renames.
    ui.texts = {"c"};
    QTest::keyClick(child<QLineEdit>("Text1"), Qt::Key_Insert);
    EXPECT_EQ(child<QLineEdit>("Text1")->text(), "c.PDF");
}

// Stands in for the board opener so that no browser starts. It records each address and reports
// success with 1.
std::vector<std::string> g_opened;
int record_open(const std::string& address) {
    g_opened.push_back(address);
    return 1;
}

// With the board on, Mail opens an edit-page address built from WfCgi, BbsType and BbsId instead
// of starting the mail sender.
TEST_F(MainWindow, MailWithTheBoardOnOpensTheBoardsEditPage) {
    g_opened.clear();
    trv::Board_Opener_Set(record_open);
    s.WfMain = 1;
    s.WfCgi = "https://wf.example.test/cgi-bin/wf_main.cgi";
    s.BbsType = "MAL";
    s.BbsId = "FAX";
    auto click_mail = [this] {
        // The Mail button is found by its caption, not by object name.
        for (QPushButton* b : w->findChildren<QPushButton*>())
            if (b->text() == "Mail") QTest::mouseClick(b, Qt::LeftButton);
    };
    open("a.PDF");
    click_mail();
    EXPECT_EQ(g_opened, std::vector<std::string>{
                            "https://wf.example.test/cgi-bin/wf_main.cgi/MAL_SMTP_EDIT?0+FAX++TOP+NEW+PUP+aaa+++&yyyy_chk=0&yyyy="});
    EXPECT_EQ(status().find("K3614"), std::string::npos) << "the mail sender is not started";

    // No board kind: "Mail" does nothing at all.
    s.BbsType = "";
    // A second window is opened after BbsType is emptied. The single recorded address shows that
    // its Mail opened nothing.
    open("b.PDF");
    click_mail();
    EXPECT_EQ(g_opened.size(), 1u);
    // Restores the default opener so later tests do not record into g_opened.
    trv::Board_Opener_Set(nullptr);
}

TEST_F(MainWindow, WidthSpringsBackHeightStays) {
    open("a.PDF");
    const int h = w->height();
    // Asking for 100 pixels wide and 50 pixels taller yields the minimum width of 7530 twips and
    // the unchanged height.
    w->resize(100, h + 50);
    EXPECT_EQ(w->width(), trv::Twips_ToPixels(w.get(), 7530));
    EXPECT_EQ(w->height(), h);
    w->resize(900, h);
    EXPECT_EQ(w->width(), 900);
    // The five buttons stand at the right edge.
    auto* first = child<QPushButton>("Command1_0");
    auto* last = child<QPushButton>("Command1_4");
    const int bw = first->width();
    // Equal-width buttons placed edge to edge put the fifth one at first.x + 4*bw, so its right
    // edge is first.x + 5*bw.
    EXPECT_EQ(last->x() + bw, first->x() + 5 * bw);
    // The row ends 180 twips short of the central widget's right edge.
    EXPECT_EQ(first->x(), w->centralWidget()->width() - 5 * bw - trv::Twips_ToPixels(w.get(), 180));
}

TEST_F(MainWindow, DragCarriesTheOutputAsAFile) {
    // The space in the name checks that the URL converts back to the exact local path.
    open("a b.PDF");
    // The test takes ownership of the returned data.
    std::unique_ptr<QMimeData> data(w->OutputMimeData());
    ASSERT_TRUE(data);
    EXPECT_TRUE(data->hasFormat("text/uri-list"));
    ASSERT_EQ(data->urls().size(), 1);
    EXPECT_EQ(data->urls()[0].toLocalFile().toStdString(), s.WorkFolder + "a b.PDF");
    trv::File_del(s.WorkFolder + "a b.PDF");
    EXPECT_EQ(w->OutputMimeData(), nullptr);  // no drag of a file that is gone
}

TEST_F(MainWindow, SaveWritesTheCopyUnderTheOutputsExtension) {
    open("a.PDF");
    trv_test::TempDir there;
    // The user's typed "b.txt" is saved as b.PDF: the output's extension replaces the typed one.
    ui.texts = {there / "b.txt"};
    QTest::mouseClick(child<QPushButton>("Command1_2"), Qt::LeftButton);
    EXPECT_TRUE(trv::File_Exist(there / "b.PDF"));
    // The filter string handed to the save dialog, in its pipe-separated form.
    EXPECT_EQ(ui.filters, std::vector<std::string>{
                              "(*.PDF)|*.PDF|(*.TIF)|*.TIF|(*.JPG)|*.JPG|(*.BMP)|*.BMP|すべて(*.*)|*.*"});
}

// The rename window's input method follows "NAME FEP".
TEST_F(MainWindow, RenameTurnsTheInputMethodAsTheSettingsSay) {
    // Each NAME FEP value is paired with the input mode the rename dialog must request.
    const std::pair<const char*, trv::InputMode> cases[] = {{"日本語", trv::InputMode::Kanji},
                                                            {"ASCII", trv::InputMode::Direct}};
    for (const auto& [fep, mode] : cases) {
        SCOPED_TRACE(fep);
        s.NameFep = fep;
        open("a.PDF");
        // Cleared after open() so that only the rename's request is counted.
        ui.modes.clear();
        QTest::mouseClick(child<QPushButton>("Command3"), Qt::LeftButton);
        EXPECT_EQ(ui.modes, std::vector<trv::InputMode>{mode});
    }
}

TEST_F(MainWindow, ReconvertToPdfImgThroughTheList) {
    // The reconversion needs gs and tiff2pdf. Without either tool the test is skipped, not failed.
    if (trv::Which("gs").empty() || trv::Which("tiff2pdf").empty()) GTEST_SKIP() << "no gs or tiff2pdf";
    open("job.PDF");
    child<QComboBox>("Combo2")->setCurrentText("PDFimg");
    QTest::mouseClick(child<QPushButton>("Command2"), Qt::LeftButton);
    EXPECT_EQ(child<QLineEdit>("Text1")->text(), "job.PDF");
    // The intermediate TIF made on the way to the page-image PDF is removed.
    EXPECT_FALSE(exists("job.TIF"));
    EXPECT_EQ(conv_test::Magic(s.WorkFolder + "job.PDF"), "PDF");
    EXPECT_GT(trv::File_Size(s.WorkFolder + "job.PDF"), 100);  // the page image, not the stand-in
    // The status line reports the size of the new file.
    EXPECT_EQ(status(), "変換終了 " + trv::Size_Text(trv::File_Size(s.WorkFolder + "job.PDF")));
}

TEST_F(MainWindow, ClosingStoresThePlaceInTwips) {
    open("a.PDF");
    // Closing writes the place file. It is then read both as raw text and through Place_Read.
    w->close();
    std::string text;
    ASSERT_TRUE(trv::File_Read_Bytes(w->PlacePath(), text));
    trv::WinPlace p;
    ASSERT_TRUE(trv::Place_Read(w->PlacePath(), p));
    // The width is stored in twips, converted from the window's pixel width.
    EXPECT_EQ(p.width, trv::Pixels_ToTwips(w.get(), w->width()));
    // The format is checked on the raw text: four line breaks, written as CRLF.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 4);
    EXPECT_NE(text.find("\r\n"), std::string::npos);
}

} // namespace
