/*
 * Tests the file-name cleaning routines. Characters a name should not hold become full-width forms
 * or underscores, the mode sets the extension's case, and long names are cut. Path_Ext takes the
 * text after the last dot in the case the mode picks. FileName_Clean writes its result back into
 * its argument. FileName_Clean_Last cleans only the last path piece and can still change the
 * caller's string, as the quoted-title case shows.
 */
#include "shared/base/codepage.h"
#include "shared/base/file_names.h"

#include <gtest/gtest.h>

using namespace trv;

TEST(FileNames, FileNameCleaning) {
    struct Case {
        std::string in;
        int mode;
        std::string out;
    } cases[] = {
        {"a:b c?.PDF", 0, "a：b_c？.pdf"},
        {"a:b c?.pdf", 1, "a：b_c？.PDF"},
        {"noext", 0, "noext."},
        {"\"q\"\r\n x/y ", 2, "q_x／y"},
        {"<a|b>*%;\\", 2, "＜a｜b＞＊％；￥"},
    };
    for (const auto& c : cases) {
        std::string name = c.in;
        // Both the return value and the argument are checked, because the cleaning is done in
        // place.
        EXPECT_EQ(FileName_Clean(name, c.mode), c.out) << c.in;
        EXPECT_EQ(name, c.out);
    }
    // Over 128 CP932 bytes: "％" removed and cut to 210 characters; never more
    // than a Linux file name can hold.
    std::string long_name = std::string(100, 'a') + "%%" + std::string(150, 'b');
    // Worked case: 100 'a', 2 '%' and 150 'b' make 252 bytes, which is over 128. Dropping the two
    // '%' leaves 250, and cutting to 210 characters keeps 100 'a' and 110 'b'.
    EXPECT_EQ(FileName_Clean(long_name, 2), std::string(100, 'a') + std::string(110, 'b'));
    std::string jp;
    for (int i = 0; i < 300; ++i) jp += "日";
    std::string cleaned = FileName_Clean(jp, 0);
    // 300 three-byte characters are 900 UTF-8 bytes. The result must fit in 255 bytes without
    // splitting a character.
    EXPECT_LE(cleaned.size(), 255u);
    EXPECT_TRUE(U8_Valid(cleaned));

    struct Last {
        std::string in;
        std::string out;
        std::string caller;
    } lasts[] = {
        {"C:\\Users\\me\\Report A&B.doc", "Report_A＆B.doc", "C:\\Users\\me\\Report A&B.doc"},
        {"/home/me/doc.txt", "doc.txt", "/home/me/doc.txt"},
        {"http://host/page/", "page.", "http://host/page/"},
        {"\"Title\"\r\n", "Title.", "Title"},
        {"\\", "￥.", "\\"},
    };
    for (const auto& c : lasts) {
        std::string t = c.in;
        EXPECT_EQ(FileName_Clean_Last(t, 0), c.out) << c.in;
        // The caller's string is checked on its own, because it can differ from both the input and
        // the result.
        EXPECT_EQ(t, c.caller) << c.in;
    }
    // Mode 1 gives upper case, 0 gives lower case once trailing spaces are gone, and 2 keeps the
    // case as written. A name without a dot gives an empty string.
    EXPECT_EQ(Path_Ext("/a.b/c", 1), "B/C") << "a dot in a folder name";
    EXPECT_EQ(Path_Ext("x.Pdf  ", 0), "pdf");
    EXPECT_EQ(Path_Ext("x.Pdf", 2), "Pdf");
    EXPECT_EQ(Path_Ext("x", 1), "");
}
