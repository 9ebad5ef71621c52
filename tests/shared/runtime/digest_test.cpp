/*
 * Checks the MD5 helpers for a file, a text and a byte buffer against well-known digests. Text is
 * digested as its ANSI bytes. A missing file gives an empty result and writes exactly one line to
 * the error log.
 */
#include "shared/runtime/digest.h"
#include "shared/runtime/log.h"
#include "test_util.h"

#include <fstream>
#include <gtest/gtest.h>

using namespace trv;

TEST(WebDigest, FileTextAndBytesGoThroughTheLibrary) {
    trv_test::TempDir d;
    std::ofstream(d / "abc.txt", std::ios::binary) << "abc";
    EXPECT_EQ(GET_MD5(d / "abc.txt"), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(GET_MD5_STR("abc"), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(GET_MD5_STR(""), "d41d8cd98f00b204e9800998ecf8427e");
    // An empty buffer gives the same digest as the empty text.
    EXPECT_EQ(GET_MD5_BYTE(std::vector<std::uint8_t>{}), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(GET_MD5_BYTE(std::vector<std::uint8_t>{'a', 'b', 'c'}), "900150983cd24fb0d6963f7d28e17f72");
    // The text is digested in its ANSI bytes: "あ" is 0x82 0xA0 in CP932.
    EXPECT_EQ(GET_MD5_STR("あ"), GET_MD5_BYTE(std::string_view("\x82\xA0", 2)));
}

TEST(WebDigest, MissingFileLogsOneLineAndGivesEmptyText) {
    trv_test::TempDir d;
    // Pointing the log folder at the temporary folder makes Log_Err_Path resolve inside it; it is
    // reset at the end so later tests log elsewhere.
    Log_Folder_Set(d.str());
    EXPECT_EQ(GET_MD5(d / "missing.bin"), "");
    std::string log = trv_test::Slurp(Log_Err_Path());
    EXPECT_NE(log.find("File Read Err"), std::string::npos) << log;
    EXPECT_NE(log.find("GET_MD5"), std::string::npos);
    // Exactly one newline means the failure was logged once, not by every layer it passed through.
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
    Log_Folder_Set("");
}
