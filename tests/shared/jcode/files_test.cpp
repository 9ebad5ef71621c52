/*
 * Drives the charset-aware file helpers inside a temporary folder. Each test writes or saves a
 * file, checks the raw bytes on disk with File_Read_Bytes, then loads it again to check the text.
 * Tests that log or prompt point Log_Folder_Set and Ui_Set at test objects and reset them
 * afterwards, so later tests see neither.
 */
#include "shared/base/codepage.h"
#include "shared/files/fileops.h"
#include "shared/jcode/jcode_files.h"
#include "shared/runtime/log.h"
#include "test_util.h"
#include "tests/shared/scripted_ui.h"

#include <gtest/gtest.h>

#include <unistd.h>

using namespace trv;

namespace {
// Reads raw bytes with no charset conversion. A failed read counts as a test failure and yields an
// empty string.
std::string read(const std::string& path) {
    std::string b;
    EXPECT_TRUE(File_Read_Bytes(path, b)) << path;
    return b;
}
void write(const std::string& path, const std::string& bytes) { ASSERT_EQ(File_Write_All(path, bytes), 0); }
} // namespace

TEST(JcodeFiles, EachCharsetSavesAndLoadsTheSameText) {
    trv_test::TempDir dir;
    const std::string text = "件名: テスト ｶﾅ ABC\r\n二行目";
    struct Case {
        const char* name;
        int (*save)(const std::string&, const std::string&);
        int (*load)(std::string&, const std::string&);
        std::string first_bytes;  // how the file starts
    } cases[] = {
        {"sjis", Save_SJIS, Load_SJIS, "\x8C\x8F"},
        {"utf", Save_UTF, Load_UTF, "\xE4\xBB\xB6"},
        {"euc", Save_EUC, Load_Euc, "\xB7\xEF"},
        {"jis", Save_JIS, Load_Jis, "\x1B$B7o"},
    };
    for (const auto& c : cases) {
        std::string path = dir / c.name;
        EXPECT_EQ(c.save(text, path), 1) << c.name;
        // The leading bytes alone tell the four encodings apart. The JIS file must open with the
        // ESC $ B designation before its first kanji.
        EXPECT_EQ(read(path).substr(0, c.first_bytes.size()), c.first_bytes) << c.name;
        // Seeded with text so the check below shows the load replaced it rather than appending to
        // it.
        std::string back = "stale";
        EXPECT_EQ(c.load(back, path), 1) << c.name;
        EXPECT_EQ(back, text) << c.name;
        // Missing file: empty text, nothing reported.
        EXPECT_EQ(c.load(back, dir / "missing"), 0);
        EXPECT_EQ(back, "");
        // Saving empty text leaves no file.
        EXPECT_EQ(c.save("", path), 1);
        // The path still holds the file saved above, so this shows an empty save deletes an
        // existing file rather than writing zero bytes.
        EXPECT_EQ(File_Exist(path), 0) << c.name;
    }
}

TEST(JcodeFiles, FailedSaveLosesNothingAndReports) {
    trv_test::TempDir dir;
    Log_Folder_Set(dir.str());
    // The name is taken by a folder with a file in it: the save cannot replace it.
    std::string taken = dir / "a.txt";
    ASSERT_EQ(Dir_Make(taken), 1);
    write(taken + "/keep", "old");
    ScriptedUi ui;
    ui.answers = {Answer::Retry, Answer::Abort};
    Ui_Set(&ui);
    EXPECT_EQ(Save_SJIS("new", taken), 0);
    Ui_Set(nullptr);
    // Both failed attempts left the folder's contents in place.
    EXPECT_EQ(read(taken + "/keep"), "old");
    ASSERT_EQ(ui.asked.size(), 2u);  // asked, retried, asked again, aborted
    EXPECT_NE(ui.asked[0].text.find("Save_SJIS"), std::string::npos);
    // Unlike a missing file, which returns 0 without a prompt, a read error asks the UI. Ignore
    // turns it into success with empty text.
    ui.answers = {Answer::Ignore};
    Ui_Set(&ui);
    std::string text = "stale";
    EXPECT_EQ(Load_SJIS(text, taken), 1);  // ignored: reads as empty
    Ui_Set(nullptr);
    EXPECT_EQ(text, "");
    EXPECT_NE(ui.asked.back().text.find("Load_SJIS"), std::string::npos);
    Log_Folder_Set("");
}

TEST(JcodeFiles, HtmlIsReadInTheCharsetItNamesOrSuggests) {
    trv_test::TempDir dir;
    const std::string body = "<html><body>日本語の本文</body></html>";
    struct Case {
        const char* name;
        std::string bytes;
        const char* charset;
    } cases[] = {
        {"meta-euc.html", Iconv_Convert("<meta charset=\"EUC-JP\">" + body, "UTF-8", "EUC-JP"), "EUC"},
        {"meta-utf.html", "<meta charset=\"utf-8\">" + body, "UTF8"},
        {"meta-jis.html", Iconv_Convert("<meta charset=\"iso-2022-jp\">" + body, "UTF-8", "ISO-2022-JP"), "JIS"},
        {"bare-euc.html", Iconv_Convert(body, "UTF-8", "EUC-JP"), "SJIS"},  // no name: default SJIS
    };
    for (const auto& c : cases) {
        write(dir / c.name, c.bytes);
        std::string text, charset;
        EXPECT_EQ(Load_Html(text, dir / c.name, charset), c.charset) << c.name;
        EXPECT_EQ(charset, c.charset);
        // The bare EUC file names no charset, so it is read as SJIS. Only its reported charset is
        // checked, not its text.
        if (std::string(c.charset) != "SJIS") {
            EXPECT_NE(text.find("日本語の本文"), std::string::npos) << c.name;
        }
    }
    EXPECT_EQ(File_Type_Chk(dir / "missing"), "");
}

TEST(JcodeFiles, SaveHtmlTakesTheCharsetFromTheText) {
    trv_test::TempDir dir;
    struct Case {
        std::string text;
        std::string charset_in, charset_out;
        std::string bytes;
    } cases[] = {
        {"<meta charset=euc-jp>漢", "", "EUC", "<meta charset=euc-jp>\xB4\xC1"},
        {"<p>漢</p>", "", "SJIS", "<p>\x8A\xBF</p>"},
        {"漢", "utf8", "utf8", "\xE6\xBC\xA2"},
        {"漢", "KOI8-R", "SJIS", "\x8A\xBF"},
    };
    for (const auto& c : cases) {
        // The charset argument is read and written. An empty value is filled from the text's meta
        // tag, else SJIS. An unknown name such as KOI8-R becomes SJIS, while utf8 is kept as
        // given.
        std::string charset = c.charset_in;
        Save_Html(c.text, dir / "out.html", charset);
        EXPECT_EQ(charset, c.charset_out) << c.text;
        EXPECT_EQ(read(dir / "out.html"), c.bytes) << c.text;
    }
}

TEST(JcodeFiles, HtmlToText) {
    trv_test::TempDir dir;
    Log_Folder_Set(dir.str());
    // Mixes upper-case tags, <!NAME=value> header fields, named entities, a nested brace block and
    // an unclosed <br, so that each rule of the converter is exercised.
    const std::string html =
        "<html><head><TITLE>表題</TITLE><!SUBJECT=件名><!KEYWORD=鍵><!URL=http://example.invalid/></head>\n"
        "<body>\r\n"
        "  <p>A &amp; B &lt;C&gt; &quot;q&quot; &yen;1&nbsp;&copy;&reg;&trade;</p>\r\n"
        "\t<b>太字</b> {script {nested} gone} kept\r\n"
        "\r\n"
        "<br <i>x</i>\n"
        "   </body></html>";
    write(dir / "page.html", Ansi_FromUtf8(html));
    // Every output is seeded so that the missing-file call below proves all five get cleared.
    std::string title = "s", subject = "s", keyword = "s", text = "s", address = "s";
    Load_Html2Text(dir / "page.html", title, subject, keyword, text, address);
    EXPECT_EQ(title, "表題");
    EXPECT_EQ(subject, "件名");
    EXPECT_EQ(keyword, "鍵");
    EXPECT_EQ(address, "http://example.invalid/");
    // The title also opens the body text. Entities map to ASCII (&yen; becomes a backslash, &copy;
    // becomes (C)). Brace blocks vanish along with their nested braces, and leading whitespace and
    // extra blank lines are dropped.
    EXPECT_EQ(text, "表題\r\nA & B <C> \"q\" \\1 (C)(R)(TM)\r\n太字  kept\r\nx");
    std::string log;
    ASSERT_TRUE(File_Read_Bytes(Log_Err_Path(), log));
    // The unclosed <br is logged as a syntax error while conversion carries on.
    EXPECT_NE(log.find(Ansi_FromUtf8("< 文法エラー")), std::string::npos);

    Load_Html2Text(dir / "missing.html", title, subject, keyword, text, address);
    EXPECT_EQ(title + subject + keyword + text + address, "");
    Log_Folder_Set("");
}

TEST(JcodeFiles, SmallFileHelpers) {
    trv_test::TempDir dir;
    write(dir / "b.bin", std::string("\0\xFF\r\n", 4));
    EXPECT_EQ(File_Read_All(dir / "b.bin"), std::string("\0\xFF\r\n", 4));
    write(dir / "empty", "");
    EXPECT_EQ(File_Read_All(dir / "empty"), "");
    EXPECT_EQ(File_Read_All(dir / "missing"), "");

    // File_New truncates an existing file, so only the two bytes written remain.
    int fd = File_New(dir / "b.bin");
    ASSERT_GE(fd, 0);
    EXPECT_EQ(::write(fd, "xy", 2), 2);
    ::close(fd);
    EXPECT_EQ(read(dir / "b.bin"), "xy");

    ::setenv("TMPDIR", dir.str().c_str(), 1);
    // Temp file names follow TMPDIR and start with WKT. Each call creates a new empty file, so two
    // calls give distinct names.
    std::string a = Temp_File_Get(), b = Temp_File_Get();
    ::unsetenv("TMPDIR");
    EXPECT_NE(a, b);
    EXPECT_EQ(Path_Folder(a) + "/", dir.str());
    EXPECT_EQ(Path_FileName(a).substr(0, 3), "WKT");
    EXPECT_EQ(File_Exist(a), 1);
    EXPECT_EQ(File_Size(a), 0);
}
