// The remembered place of a window: the file's form and where a window goes.
#include "shared/dialogs/place_file.h"
#include "shared/platform/fd_io.h"

#include "test_util.h"

#include <gtest/gtest.h>

namespace {

TEST(PlaceFile, FourLinesInTwipsRoundTrip) {
    trv_test::TempDir dir;
    const trv::WinPlace p{1200, 3000, 1335, 8970};
    ASSERT_EQ(trv::Place_Write(dir / "K3621.win", p), 0);
    std::string text;
    ASSERT_EQ(trv::Path_Read_All(dir / "K3621.win", text), 0);
    EXPECT_EQ(text, "1200\r\n3000\r\n1335\r\n8970\r\n");
    trv::WinPlace back;
    ASSERT_TRUE(trv::Place_Read(dir / "K3621.win", back));
    EXPECT_EQ(back.width, 8970);

    ASSERT_EQ(trv::File_Replace_Atomic(dir / "bad.win", "1\r\n2\r\nx\r\n", 0644, false), 0);
    EXPECT_FALSE(trv::Place_Read(dir / "bad.win", back));
    EXPECT_FALSE(trv::Place_Read(dir / "missing.win", back));
}

TEST(PlaceFile, WhereTheWindowGoes) {
    struct Case {
        trv::WinPlace stored;
        bool sizeable;
        trv::WinPlace expected;
    };
    const trv::WinPlace now{0, 0, 1335, 8970};
    const Case cases[] = {
        {{1000, 2000, 1335, 9000}, true, {1000, 2000, 1335, 9000}},
        {{100, -50, 1335, 9000}, true, {200, 200, 1335, 9000}},       // 200 at least
        {{1000, 30000, 1335, 9000}, true, {1000, 19200 - 9000, 1335, 9000}},  // pulled back on screen
        {{1000, 2000, 150, 100}, true, {1000, 2000, 1335, 8970}},     // sizes of 200 or less are not used
        {{1000, 2000, 5000, 5000}, false, {1000, 2000, 1335, 8970}},  // a fixed window keeps its size
    };
    for (const auto& c : cases) {
        trv::WinPlace got = trv::Place_Fit(c.stored, now, c.sizeable, 19200, 12000);
        EXPECT_EQ(got.top, c.expected.top);
        EXPECT_EQ(got.left, c.expected.left);
        EXPECT_EQ(got.height, c.expected.height);
        EXPECT_EQ(got.width, c.expected.width);
    }
}

} // namespace
