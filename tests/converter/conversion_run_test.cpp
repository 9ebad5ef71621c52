// What the main window does with a result: rename, re-convert, save a copy,
// delete and quit, on real files (and the real interpreter for "変換").
#include "converter/conversion_run.h"

#include "answers_ui.h"
#include "conv_fixtures.h"
#include "shared/files/fileops.h"

#include <gtest/gtest.h>

using conv_test::AnswersUi;
using conv_test::UseUi;
using trv::Answer;

namespace {

// One rename: the file's current name, the user's typed answer, and the name expected as the
// target.
struct RenameCase {
    const char* current;
    const char* answer;
    const char* expected;  // "" = cancelled
};

TEST(Rename, TargetName) {
    // Spaces become underscores, and the current extension is appended unless the answer already
    // ends in it in any letter case. A blank answer cancels, and "/", ":", "*" and "?" become
    // their full-width forms, so the name stays inside the work folder.
    const RenameCase cases[] = {
        {"x.PDF", "my file", "my_file.PDF"},
        {"x.PDF", "report", "report.PDF"},
        {"x.PDF", "a.txt", "a.txt.PDF"},
        {"x.PDF", "  b.pdf ", "b.pdf"},          // the same extension in another case stays
        {"x.PDF", "   ", ""},                    // an empty answer cancels
        {"x.PDF", "../up", "..／up.PDF"},          // never leaves the work folder
        {"x.TIF", "a:b*c?", "a：b＊c？.TIF"},
        {"x.PDF", "x.PDF", "x.PDF"},
    };
    for (const auto& c : cases) EXPECT_EQ(trv::Rename_Target(c.current, c.answer), c.expected) << c.answer;
}

// ui is declared before use, so it is built first and outlives the UseUi that installs it; UseUi
// clears the installed port again when the test ends.
class Result : public ::testing::Test {
protected:
    conv_test::Root root;
    trv_test::TempDir home;
    AnswersUi ui;
    UseUi use{ui};
    trv::ConverterSettings s;
    trv::ResultView v;

    // Each test gets its own data home, so the wastebasket lands under home/data/Trash.
    void SetUp() override {
        // The wastebasket lives under the data home.
        ::setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
        s.WorkFolder = root.work();
        ASSERT_EQ(trv::Dir_Make(s.WorkFolder), 1);
    }
    void TearDown() override { ::unsetenv("XDG_DATA_HOME"); }
    void make(const std::string& name, const std::string& text = "x") {
        ASSERT_EQ(trv::File_Write_All(s.WorkFolder + name, text), 0);
    }
    // Writes a result and a PostScript job with the same base name, opens the result in the view,
    // and sets psFile and outFile to the work folder paths.
    void show(const std::string& name) {
        make(name, "%PDF-1.4 result");
        make(trv::Path_Split(name).base + ".PS", conv_test::PsJob("(t)", 1));
        trv::Result_Open(v, name);
        v.psFile = s.WorkFolder + trv::Path_Split(name).base + ".PS";
        v.outFile = s.WorkFolder + name;
    }
    bool exists(const std::string& name) const { return trv::File_Exist(s.WorkFolder + name) == 1; }
};

// The existing my_file.PDF holding "old" shows that a target of that name is replaced; "my file"
// is turned into "my_file.PDF", and its bytes afterwards are the moved result's.
TEST_F(Result, RenameMovesTheFileAndReplacesATargetOfThatName) {
    show("x.PDF");
    make("my_file.PDF", "old");
    ui.texts = {"my file"};
    EXPECT_EQ(trv::RenameOutput(v, s), 1);
    EXPECT_EQ(v.name, "my_file.PDF");
    EXPECT_FALSE(exists("x.PDF"));
    std::string bytes;
    ASSERT_TRUE(trv::File_Read_Bytes(s.WorkFolder + "my_file.PDF", bytes));
    EXPECT_EQ(bytes, "%PDF-1.4 result");
    EXPECT_EQ(ui.asked.back(), "ファイル名の変更|");

    // The first call renames to its own name and returns 0; the second gets an empty text, which
    // AnswersUi reports as a cancelled dialog.
    ui.texts = {"my_file.PDF"};  // the same name: nothing to do
    EXPECT_EQ(trv::RenameOutput(v, s), 0);
    ui.texts = {""};             // cancelled
    EXPECT_EQ(trv::RenameOutput(v, s), 0);
    EXPECT_TRUE(exists("my_file.PDF"));
}

// No answer is queued, so AnswersUi answers No to the Yes/No question and the first Result_Quit
// keeps every file.
TEST_F(Result, QuitAnsweredNoKeepsEverythingYesRemovesTheResult) {
    show("a.PDF");
    make("a.TIF");
    trv::Result_Quit(v, s);
    EXPECT_EQ(ui.asked.back(), "確認|ファイルを削除します");
    EXPECT_TRUE(exists("a.PDF"));
    EXPECT_TRUE(exists("a.PS"));

    ui.answers = {Answer::Yes};
    trv::Result_Quit(v, s);
    EXPECT_FALSE(exists("a.PDF"));
    EXPECT_FALSE(exists("a.PS"));
    EXPECT_FALSE(exists("a.TIF"));
    // Moved to the wastebasket, not lost.
    EXPECT_TRUE(trv::File_Exist(home / "data/Trash/files/a.PDF"));
}

// Only the result is renamed on disk, while psFile still names first.PS, so the delete must remove
// the files of both base names, first and second, yet leave other.PDF.
TEST_F(Result, DeleteRemovesBothBaseNamesAndReportsWhetherTheOutputIsGone) {
    show("first.PDF");
    ASSERT_EQ(trv::File_Move(s.WorkFolder + "first.PDF", s.WorkFolder + "second.PDF"), 1);
    v.name = "second.PDF";
    make("first.TIF");
    make("other.PDF");
    EXPECT_FALSE(trv::Result_Delete(v, s));  // answered No
    EXPECT_TRUE(exists("second.PDF"));
    ui.answers = {Answer::Yes};
    EXPECT_TRUE(trv::Result_Delete(v, s));
    EXPECT_FALSE(exists("second.PDF"));
    EXPECT_FALSE(exists("first.TIF"));
    EXPECT_TRUE(exists("other.PDF"));
}

// A regular file at home/file means home/file/data can never be made as a folder. Two Yes answers
// are queued, so neither call stops at a No.
TEST_F(Result, AnOutputTheWastebasketCannotTakeIsKeptWithItsWindow) {
    show("kept.PDF");
    make("kept.TIF");
    // A data folder that cannot be made: the wastebasket refuses the file.
    ASSERT_EQ(trv::File_Write_All(home / "file", "x"), 0);
    ::setenv("XDG_DATA_HOME", (home / "file/data").c_str(), 1);
    ui.answers = {Answer::Yes, Answer::Yes};
    EXPECT_FALSE(trv::Result_Delete(v, s));
    EXPECT_TRUE(exists("kept.PDF"));
    EXPECT_FALSE(exists("kept.TIF"));  // the other files of the name still go
    trv::Result_Quit(v, s);
    EXPECT_TRUE(exists("kept.PDF"));
}

// The chosen b.txt is saved as b.PDF, and the chosen folder, with its trailing slash, is kept both
// in s and in K3621.ini.
TEST_F(Result, SaveKeepsTheOutputsExtensionAndRemembersTheFolder) {
    show("a.PDF");
    trv_test::TempDir there;
    const std::string settings = root.user() + "K3621.ini";
    ui.texts = {there / "b.txt"};
    std::string status;
    EXPECT_EQ(trv::Result_Save(v, s, settings, status), 1);
    EXPECT_TRUE(trv::File_Exist(there / "b.PDF"));
    EXPECT_FALSE(trv::File_Exist(there / "b.txt"));
    EXPECT_EQ(s.SaveFolder, there.str());
    trv::ConverterSettings back;
    ASSERT_EQ(trv::LoadSettings(back, settings), 1);
    EXPECT_EQ(back.SaveFolder, there.str());

    // An existing target is replaced only when confirmed.
    ASSERT_EQ(trv::File_Write_All(there / "b.PDF", "keep"), 0);
    // b.PDF now exists and no answer is queued, so the overwrite question is answered No and the
    // "keep" content must survive.
    ui.texts = {there / "b.PDF"};
    EXPECT_EQ(trv::Result_Save(v, s, settings, status), 0);
    EXPECT_EQ(ui.asked.back(), "確認|同じファイルが存在します．上書きしますか");
    std::string bytes;
    ASSERT_TRUE(trv::File_Read_Bytes(there / "b.PDF", bytes));
    EXPECT_EQ(bytes, "keep");

    trv::File_del(s.WorkFolder + "a.PDF");
    EXPECT_EQ(trv::Result_Save(v, s, settings, status), 0);
    EXPECT_EQ(status, "not exist file " + s.WorkFolder + "a.PDF");
}

// Size_Text groups thousands with commas: 1234567 gives "1,234,567", and 0 gives "0". In the mail
// line the recipient field stays empty until MailTo is set and MailToCheck is 1.
TEST_F(Result, StatusClipAndMailLine) {
    show("a b.PDF");
    make("a b.PDF", std::string(1234567, 'x'));
    EXPECT_EQ(trv::Result_Status(v, s), "a b.PDF = 1,234,567");
    EXPECT_EQ(trv::Size_Text(0), "0");
    EXPECT_EQ(trv::Result_Clip(v, s), "Clip = " + s.WorkFolder + "a b.PDF 1,234,567");
    EXPECT_EQ(ui.notices.back(), "確認|clip " + s.WorkFolder + "a b.PDF");
    EXPECT_EQ(trv::Mail_JobLine(v, s), s.WorkFolder + "a b.PDF//a b.PDF/a b.PDF/TRUE//");
    s.MailTo = "x@example.com";
    s.MailToCheck = 1;
    EXPECT_EQ(trv::Mail_JobLine(v, s), s.WorkFolder + "a b.PDF/x@example.com/a b.PDF/a b.PDF/TRUE//");
}

TEST_F(Result, ReconvertWithoutPostScriptDoesNothing) {
    show("a.PDF");
    trv::File_del(v.psFile);
    std::string status;
    EXPECT_EQ(trv::Reconvert(v, s, "TIF", status), 0);
    EXPECT_EQ(v.name, "a.PDF");
}

// Skipped without gs or tiff2pdf on the PATH. PDFimg keeps the .PDF name with pdfImg 1 and leaves
// no TIF; a size above 100 shows the 15 bytes of "%PDF-1.4 result" were replaced. Converting to
// PNG afterwards renames the result and sets pdfImg back to 0.
TEST_F(Result, ReconvertToPdfImgLeavesNoTiff) {
    if (trv::Which("gs").empty() || trv::Which("tiff2pdf").empty()) GTEST_SKIP() << "no gs or tiff2pdf";
    show("job.PDF");
    std::string status;
    ASSERT_EQ(trv::Reconvert(v, s, "PDFimg", status), 1);
    EXPECT_EQ(v.name, "job.PDF");
    EXPECT_EQ(v.pdfImg, 1);
    EXPECT_FALSE(exists("job.TIF"));
    EXPECT_EQ(conv_test::Magic(s.WorkFolder + "job.PDF"), "PDF");
    EXPECT_GT(trv::File_Size(s.WorkFolder + "job.PDF"), 100);  // the page image, not the stand-in
    EXPECT_EQ(status, "変換終了 " + trv::Size_Text(trv::File_Size(s.WorkFolder + "job.PDF")));

    ASSERT_EQ(trv::Reconvert(v, s, "PNG", status), 1);
    EXPECT_EQ(v.name, "job.PNG");
    EXPECT_EQ(v.pdfImg, 0);
    EXPECT_EQ(conv_test::Magic(s.WorkFolder + "job.PNG"), "PNG");
}

} // namespace
