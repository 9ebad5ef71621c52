// The text window tied to a file.
#include "shared/dialogs/pop_txt.h"
#include "shared/files/record_files.h"

#include "dialog_fixture.h"

#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Closing through the close box leaves the window open, so only the 戻る button ends Main. The file
// did not exist before, and after Main it holds the text, read back with FileLoad_Buf.
TEST_F(Dialogs, TextWindowCreatesAMissingFileWithTheText) {
    trv_test::TempDir dir;
    const std::string file = dir / "memo.txt";
    trv::Pop_txt t;
    std::string text = "一行目";
    when_shown([&] {
        t.close();  // the close box is refused
        EXPECT_TRUE(t.isVisible());
        t.findChild<QPushButton*>("戻る")->click();
    });
    EXPECT_TRUE(t.Main(text, file, "メモ", true, false, true));
    std::string back;
    ASSERT_EQ(trv::FileLoad_Buf(back, file), 0);
    EXPECT_EQ(back, "一行目");
}

} // namespace
