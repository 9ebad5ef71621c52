/*
 * Tests the save and load members of record_files.h on a temporary folder. They cover CP932 text
 * and line files, raw bytes, 32-bit integers, fixed-length records, append lists, counters,
 * key/value files, backups and HTML converted to text. FileSave_BUF, FileSave_Line and
 * FileSave_Byte end in a replace step, which File_Replace_Seam_Set can swap for a failing
 * function. A failure asks an Abort/Retry/Ignore question through ui, and the old file survives
 * it. Some members behave differently under the Mailer library variant, which each test sets back
 * afterwards.
 */
#include "shared/base/clock_format.h"
#include "shared/base/codepage.h"
#include "shared/files/record_files.h"
#include "tests/shared/shared_env.h"

#include <functional>
#include <sys/stat.h>

using namespace trv;

namespace {
class Records : public shared_test::Env {};
using V = std::vector<std::string>;

// Replace seam that always fails with ENOSPC.
int fail_with_disk_full(const std::string&, const std::string&) { return ENOSPC; }
int g_fail_times = 0;
// Fails while g_fail_times, read before it is decremented, is positive. With 1 the first call
// fails and the next one succeeds.
int fail_first_times(const std::string&, const std::string&) { return g_fail_times-- > 0 ? ENOSPC : 0; }
} // namespace

// No folder sub/deeper exists, so the first save in each row also proves that nothing is created.
TEST_F(Records, EmptyContentDeletesTheFileAndCreatesNone) {
    const std::string p = dir / "sub/deeper/f.txt";
    struct Case {
        const char* member;
        std::function<int()> save_empty;
    } cases[] = {
        {"FileSave_BUF", [&] { return FileSave_BUF("", p); }},
        {"FileSave_Line", [&] { return FileSave_Line({}, p); }},
        {"FileSave_TBox", [&] { return FileSave_TBox("", p); }},
        {"FileSave_ListBox", [&] { return FileSave_ListBox({}, p); }},
        {"FileSave_Byte", [&] { return FileSave_Byte("", p); }},
        {"FileSave_Long", [&] { return FileSave_Long({}, p); }},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.save_empty(), 0) << c.member;
        EXPECT_EQ(File_Exist(p), 0) << c.member << " on a missing file";
        Put(p, "old");
        // An empty save must delete the file left by the previous Put.
        EXPECT_EQ(c.save_empty(), 0) << c.member;
        EXPECT_EQ(File_Exist(p), 0) << c.member << " deletes the old file";
    }
}

TEST_F(Records, TextAndLineFilesRoundTripInCp932) {
    const std::string p = dir / "t.txt";
    ASSERT_EQ(FileSave_BUF("日本語\r\nABC", p), 0);
    // The UTF-8 text is stored in CP932.
    EXPECT_EQ(Read(p), "\x93\xfa\x96\x7b\x8c\xea\r\nABC");
    std::string text;
    // Mode 1 converts back to UTF-8.
    EXPECT_EQ(FileLoad_Buf(text, p, 1), 0);
    EXPECT_EQ(text, "日本語\r\nABC");
    EXPECT_EQ(FileLoad_Buf(text, p, 0), 0);
    EXPECT_EQ(text, Read(p)) << "mode 0 keeps the raw bytes";

    struct Case {
        std::string bytes;
        V lines;
    } cases[] = {
        {"A\r\nB\r\n", {"A", "B"}},
        {"A\nB", {"A", "B"}},
        {"\r\n", {""}},
        {"A\r\n\r\n", {"A", ""}},
        {"\x93\xfa\r\n", {"日"}},
    };
    // CRLF and LF both end a line. A final line break adds no empty line, except that a lone
    // "\r\n" is one empty line. Lines are converted from CP932.
    for (const auto& c : cases) {
        Put(p, c.bytes);
        V lines = {"stale"};
        int count = -1;
        EXPECT_EQ(FileLoad_Line(lines, p, count), static_cast<int>(c.lines.size())) << c.bytes;
        EXPECT_EQ(lines, c.lines) << c.bytes;
        EXPECT_EQ(count, static_cast<int>(c.lines.size()));
    }
    // An empty file leaves both the lines and the count as they were.
    Put(p, "");
    V lines = {"kept"};
    int count = 7;
    (void)FileLoad_Line(lines, p, count);
    EXPECT_EQ(lines, V{"kept"}) << "an empty file changes nothing";
    EXPECT_EQ(count, 7);

    Lib_Variant_Set(LibVariant::Mailer);
    Put(p, "A\r\nB\r\n");
    // "A\r\nB\r\n" gives 3 here and 2 in the default variant.
    EXPECT_EQ(FileLoad_Line(lines, p, count), 3) << "the mail sender keeps the last empty line";

    Lib_Variant_Reset();
    ASSERT_EQ(FileSave_Line({"only"}, p), 0);
    // Every line is followed by CRLF, the last one included.
    EXPECT_EQ(Read(p), "only\r\n");
    ASSERT_EQ(FileSave_ListBox({"a", "b"}, p), 0);
    EXPECT_EQ(Read(p), "a\r\nb\r\n");
}

TEST_F(Records, ReadOnlyFilesAreReplacedOnlyByTheMembersThatClearAttributes) {
    const std::string p = dir / "ro.txt";
    Put(p, "old");
    ::chmod(p.c_str(), 0444);
    // Before each save the test makes the file read-only (0444) again, since the replaced file
    // need not keep that mode.
    EXPECT_EQ(FileSave_BUF("new", p), 0);
    EXPECT_EQ(Read(p), "new");
    ::chmod(p.c_str(), 0444);
    EXPECT_EQ(FileSave_Line({"x"}, p), 0);
    EXPECT_EQ(Read(p), "x\r\n");

    ::chmod(p.c_str(), 0444);
    // FileSave_Byte leaves the read-only file alone, returns -1 and logs error 75 with the member
    // and path.
    EXPECT_EQ(FileSave_Byte("bytes", p), -1) << "headless: the question answers Abort";
    EXPECT_EQ(Read(p), "x\r\n");
    EXPECT_NE(ErrLog().find("K3621.EXE , FileSave_Byte:" + p + " , ERR_No = 75 , "), std::string::npos);
}

TEST_F(Records, ASaveThatDiesBeforeTheRenameLeavesTheOldFile) {
    const std::string p = dir / "settings.ini";
    ASSERT_EQ(FileSave_BUF("old settings", p), 0);
    // With every replace failing, FileSave_BUF and FileSave_Line return 61 and FileSave_Byte
    // returns -1.
    File_Replace_Seam_Set(fail_with_disk_full);
    EXPECT_EQ(FileSave_BUF("new settings", p), 61);
    EXPECT_EQ(FileSave_Byte("new bytes", p), -1);
    EXPECT_EQ(FileSave_Line({"new"}, p), 61);
    // The seam is shared by the whole program, so it is cleared before the next checks and tests.
    File_Replace_Seam_Set(nullptr);
    EXPECT_EQ(Read(p), "old settings");
    std::string text;
    EXPECT_EQ(FileLoad_Buf(text, p), 0);
    EXPECT_EQ(text, "old settings");
}

TEST_F(Records, TheAnswerDecidesRetryIgnoreOrAbort) {
    const std::string p = dir / "f.txt";
    Put(p, "old");
    File_Replace_Seam_Set(fail_first_times);

    g_fail_times = 1;
    // One failure followed by Retry: the second attempt succeeds and the save returns 0.
    ui.answers = {Answer::Retry};
    EXPECT_EQ(FileSave_BUF("retried", p), 0);
    EXPECT_EQ(Read(p), "retried");

    g_fail_times = 1;
    ui.answers = {Answer::Ignore};
    // Ignore also returns 61 and leaves the old text.
    EXPECT_EQ(FileSave_BUF("ignored", p), 61) << "the step was skipped, not done";
    EXPECT_EQ(Read(p), "retried");

    g_fail_times = 5;
    // Five failures: Retry uses up one and Abort ends the save.
    ui.answers = {Answer::Retry, Answer::Abort};
    EXPECT_EQ(FileSave_BUF("aborted", p), 61);
    EXPECT_EQ(Read(p), "retried");
    // One question from the Retry case, one from Ignore and two from this case.
    EXPECT_EQ(ui.asked.size(), 4u);
    EXPECT_EQ(ui.asked[0].title, kVbErrTitle);
    EXPECT_EQ(ui.asked[0].buttons, Buttons::AbortRetryIgnore);
    EXPECT_NE(ui.asked[0].text.find("ERR_No = 61"), std::string::npos);
    EXPECT_NE(ui.asked[0].text.find("\r\nFileSave_BUF:" + p), std::string::npos);
}

TEST_F(Records, BytesAndIntegers) {
    const std::string p = dir / "b.bin";
    // Contains a NUL and 0xff, so the round trip must not treat the data as text.
    std::string bytes("\x00\x01\xff", 3), got;
    ASSERT_EQ(FileSave_Byte(bytes, p), 0);
    EXPECT_EQ(FileLoad_Byte(got, p), 3);
    EXPECT_EQ(got, bytes);
    // A missing file reads as 0 bytes.
    EXPECT_EQ(FileLoad_Byte(got, dir / "missing"), 0);

    ASSERT_EQ(FileSave_Long({1, -2, 0x01020304}, p), 0);
    // Each integer takes 4 bytes, little-endian: -2 becomes fe ff ff ff and 0x01020304 becomes 04
    // 03 02 01.
    EXPECT_EQ(Read(p), std::string("\x01\0\0\0\xfe\xff\xff\xff\x04\x03\x02\x01", 12));
    Put(p, Read(p) + "\x07\x07");
    std::vector<std::int32_t> v;
    // The two extra bytes do not make a fourth integer.
    EXPECT_EQ(FileLoad_Long(v, p), 3) << "a partial integer at the end is not read";
    EXPECT_EQ(v, (std::vector<std::int32_t>{1, -2, 0x01020304}));
}

TEST_F(Records, FixedLengthRecords) {
    const std::string p = dir / "rec.dat";
    int append = 0;
    // Records are numbered from 1 and record n starts at byte (n−1) × len. The call returns the
    // number written, and it sets append to 1 when the record lay past the end of the file.
    EXPECT_EQ(FileSave_Rec(p, "one", 1, 8, append), 1);
    EXPECT_EQ(FileSave_Rec(p, "two", 2, 8, append), 2);
    EXPECT_EQ(append, 1) << "record 2 lay beyond the end of a one-record file";
    append = 0;
    // Record 5 starts at byte 32 and the file grows to 40 bytes, leaving records 3 and 4
    // zero-filled.
    EXPECT_EQ(FileSave_Rec(p, "five", 5, 8, append), 5);
    EXPECT_EQ(append, 1);
    EXPECT_EQ(File_Size(p), 40);
    EXPECT_EQ(FileLoad_Rec(p, 3, 8), "") << "the gap reads as zero bytes";
    EXPECT_EQ(FileLoad_Rec(p, 5, 8), "five");
    EXPECT_EQ(FileLoad_Rec(p, 9, 8), "") << "past the end";
    // With append set, the record goes to the end as record 6 whatever number was passed.
    EXPECT_EQ(FileSave_Rec(p, "after", 2, 8, append), 6) << "the append flag ignores the number";
    append = 0;
    // Overwriting a record inside the file leaves append at 0.
    EXPECT_EQ(FileSave_Rec(p, "ONE", 1, 8, append), 1);
    EXPECT_EQ(append, 0);
    EXPECT_EQ(FileLoad_Rec(p, 1, 8), "ONE") << "zero padding ends the text";

    // Cut at the byte limit, which may split a double-byte character.
    EXPECT_EQ(FileSave_Rec(p, "あいう", 2, 5, append = 0), 2);
    std::string raw = Read(p).substr(5, 5);
    EXPECT_EQ(raw, Ansi_FromUtf8("あいう").substr(0, 5));

    // An empty path writes nothing and returns 0.
    EXPECT_EQ(FileSave_Rec("", "x", 1, 8, append), 0);

    const std::string q = dir / "q.dat";
    append = 0;
    // The number 0 is ignored because append is set, giving records a, b and c of 4 bytes each.
    for (const char* t : {"a", "b", "c"}) (void)FileSave_Rec(q, t, 0, 4, append = 1);
    // Deleting record 2 moves the later records down one slot, so c becomes record 2 and the file
    // shrinks to 8 bytes.
    EXPECT_EQ(FileSave_Rec_Del(q, 2, 4), 0);
    EXPECT_EQ(File_Size(q), 8);
    EXPECT_EQ(FileLoad_Rec(q, 1, 4), "a");
    EXPECT_EQ(FileLoad_Rec(q, 2, 4), "c");
    EXPECT_EQ(FileSave_Rec_Del(q, 1, 4), 0);
    EXPECT_EQ(FileLoad_Rec(q, 1, 4), "c");
    EXPECT_EQ(FileSave_Rec_Del(q, 1, 4), 0);
    EXPECT_EQ(File_Exist(q), 0) << "deleting the only record deletes the file";
}

TEST_F(Records, AppendMembers) {
    const std::string p = dir / "list.txt";
    ASSERT_EQ(FileSave_Add("alpha", p), 0);
    ASSERT_EQ(FileSave_Add("beta", p), 0);
    const std::string before = Read(p);
    // By default a line that is already in the file is not added again.
    ASSERT_EQ(FileSave_Add("alpha", p), 0);
    EXPECT_EQ(Read(p), before) << "a line already there leaves the file byte-identical";
    EXPECT_EQ(before, "alpha\r\nbeta\r\n");
    Lib_Variant_Set(LibVariant::Mailer);
    // The Mailer variant appends the duplicate.
    ASSERT_EQ(FileSave_Add("alpha", p), 0);
    EXPECT_EQ(Read(p), before + "alpha\r\n");
    Lib_Variant_Reset();

    const std::string n = dir / "new/nums.txt";
    // A missing folder ("new") is created. Each number is written with its sign position (a space
    // for positive or zero), then a space and CRLF.
    ASSERT_EQ(FileSave_Add_Num(5, n), 0);
    ASSERT_EQ(FileSave_Add_Num(-12, n), 0);
    ASSERT_EQ(FileSave_Add_Num(0, n), 0);
    EXPECT_EQ(Read(n), " 5 \r\n-12 \r\n 0 \r\n");
}

TEST_F(Records, CountersKeyValuesBackupsAndHtml) {
    const std::string c = dir / "MULTI.CNT";
    // MIR_ID_GETUP2 adds the step and returns the new value.
    EXPECT_EQ(MIR_ID_GETUP2(c, 3), 3) << "a new file starts from 0";
    EXPECT_EQ(MIR_ID_GETUP2(c, 1), 4);
    // 4 + (−10) = −6.
    EXPECT_EQ(MIR_ID_GETUP(c, -10), -6);
    // MIR_ID_GETUP2PUT stores the value as given.
    EXPECT_EQ(MIR_ID_GETUP2PUT(c, 100), 100);
    EXPECT_EQ(MIR_ID_GETUP2(c, 1), 101);
    // The counter is 4 bytes, little-endian: 101 is 0x65.
    EXPECT_EQ(Read(c), std::string("\x65\0\0\0", 4));

    const std::string kv = dir / "kv.txt";
    ASSERT_EQ(FileSave_KeyLine({"k1", "k2"}, {"v1", "line1\r\nline2"}, kv), 0);
    // Each key and value go on one line joined by "<>", and line breaks inside a value also become
    // "<>".
    EXPECT_EQ(Read(kv), "k1<>v1\r\nk2<>line1<>line2\r\n");
    V keys(2), values(2);
    ASSERT_EQ(FileLoad_KeyLine(keys, values, kv), 0);
    EXPECT_EQ(keys, (V{"k1", "k2"}));
    // Loading turns each "<>" in a value back into a line break and ends the value with CRLF.
    EXPECT_EQ(values, (V{"v1\r\n", "line1\r\nline2\r\n"}));

    const std::string src = dir / "A/LIST.TXT";
    Put(src, "data");
    std::string target;
    // Mode 0 keeps the folder and base name and changes the extension to .BK.
    EXPECT_EQ(File_BackUp(src, target, 0), dir / "A/LIST.BK");
    EXPECT_EQ(Read(dir / "A/LIST.BK"), "data");
    target.clear();
    // Mode 1 adds "_" and today's date to the base name.
    EXPECT_EQ(File_BackUp(src, target, 1), dir / "A/LIST_" + Date_Str("YYYYMMDD") + ".BK");
    target.clear();
    // A missing source gives an empty path.
    EXPECT_EQ(File_BackUp(dir / "A/none.txt", target, 0), "");

    const std::string h = dir / "p.html";
    Put(h, "<p class=x>a &amp;lt; b</p>&copy;<b");
    std::string text, msg = "x";
    // Tags are removed, entities are replaced, and the result returns 0 with msg cleared.
    EXPECT_EQ(FileLoad_Html2Text(text, h, msg), 0);
    EXPECT_EQ(text, "a < b(C)b") << "entities are replaced in sequence; a lone \"<\" is dropped";
    EXPECT_EQ(msg, "");
    // A missing file returns -1 and sets msg.
    EXPECT_EQ(FileLoad_Html2Text(text, dir / "none.html", msg), -1);
    EXPECT_EQ(msg, "ファイルが存在しない");
}
