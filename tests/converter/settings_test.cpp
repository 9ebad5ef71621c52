// The 24-line settings file: its exact bytes, partial files, defaults and
// what cannot be stored.
#include "converter/settings.h"
#include "shared/cipher.h"
#include "shared/codepage.h"
#include "shared/errmap.h"
#include "shared/fileops.h"
#include "shared/install_settings.h"
#include "shared/log.h"
#include "shared/platform/paths.h"
#include "test_util.h"

#include <gtest/gtest.h>

namespace {

// Splits on CRLF and always keeps the text after the last one: "x\r\ny" gives {"x","y"}, while
// "x\r\n" gives {"x",""}. This is why the 24-line count and the missing final line end are checked
// together.
std::vector<std::string> lines_of(const std::string& bytes) {
    std::vector<std::string> out;
    std::size_t pos = 0;
    for (;;) {
        std::size_t e = bytes.find("\r\n", pos);
        out.push_back(bytes.substr(pos, e == std::string::npos ? std::string::npos : e - pos));
        if (e == std::string::npos) return out;
        pos = e + 2;
    }
}

// Japanese fields are written as CP932 (Ansi_FromUtf8) and come back as UTF-8 on load. The
// password is stored only in its enciphered form. The three integer fields set to 1 appear at
// indices 7, 13 and 22.
TEST(SettingsFile, WritesTwentyFourCp932LinesWithTheEncipheredPassword) {
    trv_test::TempDir dir;
    trv::ConverterSettings s;
    s.WorkFolder = "/home/太郎/出力/";
    s.NameMode = "手動";
    s.OutputFormat = "TIF";
    s.AutoConvert = 1;
    s.MailTo = "a@example.com";
    s.FileDate = 1;
    s.WfPasswd = "secret";
    s.Reserved22 = "keep me";
    s.WfMain = 1;
    s.BbsName = "掲示板";
    std::string path = dir / "K3621.ini";
    // SaveSettings returns 0 on success. LoadSettings returns 1 when a file was read.
    ASSERT_EQ(trv::SaveSettings(s, path), 0);

    std::string bytes;
    ASSERT_TRUE(trv::File_Read_Bytes(path, bytes));
    std::vector<std::string> l = lines_of(bytes);
    ASSERT_EQ(l.size(), 24u);
    EXPECT_NE(bytes.substr(bytes.size() - 2), "\r\n");  // the last line has no line end
    EXPECT_EQ(l[0], trv::Ansi_FromUtf8("/home/太郎/出力/"));
    EXPECT_EQ(l[1], trv::Ansi_FromUtf8("手動"));
    EXPECT_EQ(l[7], "1");
    EXPECT_EQ(l[13], "1");
    EXPECT_EQ(l[17], trv::Ango_Str_Enc("secret", trv::Cipher_Key()));
    EXPECT_EQ(l[17].find("secret"), std::string::npos);
    EXPECT_EQ(l[21], "keep me");
    EXPECT_EQ(l[22], "1");

    trv::ConverterSettings back;
    ASSERT_EQ(trv::LoadSettings(back, path), 1);
    EXPECT_EQ(back.WorkFolder, s.WorkFolder);
    EXPECT_EQ(back.NameMode, "手動");
    EXPECT_EQ(back.WfPasswd, "secret");
    EXPECT_EQ(back.BbsName, "掲示板");
    EXPECT_EQ(back.Reserved22, "keep me");
    EXPECT_EQ(back.AutoConvert, 1);
    EXPECT_EQ(back.WfMain, 1);
}

// A 7-line file sets only its own fields; later fields keep whatever the object already held
// (MailTo stays "untouched", the rest keep their constructed defaults).
TEST(SettingsFile, ShortFileKeepsDefaultsAndEmptyLinesTakeTheirs) {
    trv_test::TempDir dir;
    std::string path = dir / "K3621.ini";
    ASSERT_EQ(trv::File_Write_All(path, "/w/\r\n自動\r\nJPG\r\nG4\r\n300\r\ncolor\r\nPRN"), 0);
    trv::ConverterSettings s;
    s.MailTo = "untouched";
    ASSERT_EQ(trv::LoadSettings(s, path), 1);
    EXPECT_EQ(s.OutputFormat, "JPG");
    EXPECT_EQ(s.Resolution, "300");
    EXPECT_EQ(s.OutputPrinter, "PRN");
    EXPECT_EQ(s.MailTo, "untouched");
    EXPECT_EQ(s.WfCgi, trv::Default_WfCgi());
    EXPECT_EQ(s.BbsName, "AAA");

    std::string full;
    for (int i = 1; i <= 24; ++i) full += (i == 8 ? "12abc" : i == 9 ? "x" : i == 16 || i == 24 ? "" : "v") + std::string(i < 24 ? "\r\n" : "");
    ASSERT_EQ(trv::File_Write_All(path, full), 0);
    trv::ConverterSettings t;
    ASSERT_EQ(trv::LoadSettings(t, path), 1);
    // An empty line does not store an empty string. WfCgi and BbsName fall back to their defaults,
    // and the non-numeric "x" becomes PdfView 0.
    EXPECT_EQ(t.AutoConvert, 12);  // lenient: the leading number
    EXPECT_EQ(t.PdfView, 0);
    EXPECT_EQ(t.WfCgi, trv::Default_WfCgi());
    EXPECT_EQ(t.BbsName, "AAA");
    EXPECT_NE(t.WfCgi.find("/cgi-bin/wf_main.cgi"), std::string::npos);
}

// A missing file returns 0 and changes nothing. A value holding a line break would shift every
// later line, so the save is refused and the earlier file stays byte for byte.
TEST(SettingsFile, MissingFileChangesNothingAndLineBreaksAreRefused) {
    trv_test::TempDir dir;
    trv::ConverterSettings s;
    s.OutputFormat = "PNG";
    EXPECT_EQ(trv::LoadSettings(s, dir / "none.ini"), 0);
    EXPECT_EQ(s.OutputFormat, "PNG");

    std::string path = dir / "K3621.ini";
    ASSERT_EQ(trv::SaveSettings(s, path), 0);
    std::string before;
    ASSERT_TRUE(trv::File_Read_Bytes(path, before));
    s.MailTo = "a@b\r\nc@d";
    EXPECT_NE(trv::SaveSettings(s, path), 0);
    std::string after;
    ASSERT_TRUE(trv::File_Read_Bytes(path, after));
    EXPECT_EQ(after, before);
}

// A save that cannot be written gives the suite's own error number, and
// the report describes that number.
TEST(SettingsFile, AFailedSaveSaysWhatHappened) {
    // Logging is pointed at the temporary folder for this test and cleared at its end.
    trv_test::TempDir dir;
    trv::Log_Folder_Set(dir.str());
    ASSERT_EQ(trv::File_Write_All(dir / "file", "x"), 0);
    trv::ConverterSettings s;
    // The path runs through a regular file, so the folder cannot exist. The suite's own number
    // comes back, and Last_Error holds it with its text.
    EXPECT_EQ(trv::SaveSettings(s, dir / "file/K3621.ini"), trv::kErrPathNotFound);
    EXPECT_EQ(trv::Last_Error().number, trv::kErrPathNotFound);
    EXPECT_EQ(trv::Last_Error().description, "Path not found");
    trv::Log_Folder_Set("");
}

TEST(ViewerFile, WholeTextIsTheViewerProgram) {
    trv::Program_Name_Set("K3621");
    // The viewer file sits in the program folder, named <program>_<format>.VEW.
    std::string path = trv::Viewer_Path("PDF");
    EXPECT_EQ(path, trv::Program_Folder() + "K3621_PDF.VEW");
    ASSERT_EQ(trv::File_Write_All(path, trv::Ansi_FromUtf8("/opt/表示/viewer\r\n")), 0);
    // The file's CP932 text is read as UTF-8 and its trailing CRLF dropped. With the file gone,
    // the answer is empty.
    EXPECT_EQ(trv::LoadViewer("PDF"), "/opt/表示/viewer");
    trv::File_del(path);
    EXPECT_EQ(trv::LoadViewer("PDF"), "");
}

TEST(SettingsFile, LenientIntegers) {
    // Leading spaces are skipped, the leading digits are read with their sign, text without digits
    // gives 0, and a value too large for an int gives 0 rather than a clamped value.
    const std::pair<const char*, int> cases[] = {{"1", 1}, {" 7x", 7}, {"-3", -3}, {"", 0}, {"abc", 0},
                                                 {"99999999999", 0}};
    for (auto [text, value] : cases) EXPECT_EQ(trv::Lenient_Int(text), value) << text;
}

} // namespace
