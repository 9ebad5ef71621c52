/*
 * Tests the enciphering file helpers against a temporary folder, reading raw bytes back with Read
 * and writing hand-made files with Put. Text and line files hold only the enciphered string, or
 * wrap it with a password in BODY and PWD tags. Byte files and whole-file enciphering add 512-byte
 * blocks, which block_text decodes by XOR with the fixed block key and a cut at the first NUL.
 * AngoFileX writes a body followed by three blocks: the key, the name, and the date, time and
 * digest. AngoFileY and AngoFileY_Mem read these back, while AngoFile_Set_Get and AngoFile_Head
 * read settings kept as CRLF-separated fields in the key block.
 */
#include "shared/base/cipher.h"
#include "shared/base/clock_format.h"
#include "shared/base/codepage.h"
#include "shared/files/cipher_files.h"
#include "shared/files/record_files.h"
#include "shared/runtime/digest.h"
#include "tests/shared/shared_env.h"

#include <sys/stat.h>

using namespace trv;

namespace {
class CipherFiles : public shared_test::Env {};
using V = std::vector<std::string>;

// Decodes one block of a cipher file. It takes 512 bytes from offset at, XORs them with the fixed
// block key and cuts at the first NUL, because writers pad each block with zeros before the XOR.
// For example, at offset 22 of a 1558-byte file it yields the enciphered key string without its
// padding.
std::string block_text(const std::string& bytes, std::size_t at) {
    std::string b = bytes.substr(at, 512);
    Ango_Xor(b, "velbor8");
    // A block with no NUL, whose text fills all 512 bytes, is kept whole.
    b.erase(b.find('\0') == std::string::npos ? b.size() : b.find('\0'));
    return b;
}
} // namespace

TEST_F(CipherFiles, TextFormsAreTheEncipheredStringOnDisk) {
    const std::string p = dir / "sec/K3621_PDF.SEC";
    ASSERT_EQ(FileSave_Buf_Ango("owner\r\nuser", p, "k"), 0);
    EXPECT_EQ(Read(p), Ango_Str_Enc("owner\r\nuser", "k")) << "form 1 is the letters alone";
    std::string text;
    // Loading deciphers with the same key and returns 0 on success, and the CRLF inside the text
    // comes back intact.
    EXPECT_EQ(FileLoad_Buf_Ango(text, p, "k"), 0);
    EXPECT_EQ(text, "owner\r\nuser");

    ASSERT_EQ(FileSave_Line_Ango({"one"}, p, "k"), 0);
    V lines;
    EXPECT_EQ(FileLoad_Line_Ango(lines, p, "k"), 1) << "one element is one line";
    EXPECT_EQ(lines, V{"one"});
    // Saving again to the same path must replace the earlier contents, not extend them.
    ASSERT_EQ(FileSave_Line_Ango({"a", "b"}, p, "k"), 0);
    EXPECT_EQ(FileLoad_Line_Ango(lines, p, "k"), 2);
    EXPECT_EQ(lines, (V{"a", "b"}));
    // A missing file loads no lines and returns 0.
    EXPECT_EQ(FileLoad_Line_Ango(lines, dir / "none", "k"), 0);
    // An empty text-box save writes no empty cipher; it leaves no file at the path.
    ASSERT_EQ(FileSave_TBox_Ango("", p, "k"), 0);
    EXPECT_EQ(File_Exist(p), 0);
}

TEST_F(CipherFiles, PasswordGuardedFile) {
    const std::string p = dir / "guarded.txt";
    // The body is enciphered with the password, and the password itself is enciphered with the
    // fixed block key and stored after it.
    ASSERT_EQ(FileSave_Buf_Pwd("本文", p, "pw1"), 0);
    EXPECT_EQ(Read(p), "<BODY>" + Ango_Str_Enc("本文", "pw1") + "</BODY><PWD>" + Ango_Str_Enc("pw1", "velbor8") +
                           "</PWD>");
    struct Case {
        std::string pwd;
        int result;
        std::string text;
    } cases[] = {{"pw1", 1, "本文"}, {"PW1", 0, ""}, {"", 0, ""}};
    for (const auto& c : cases) {
        // The output is filled first so that the test proves a failed load empties it instead of
        // leaving it alone.
        std::string text = "stale";
        EXPECT_EQ(FileLoad_Buf_Pwd(text, p, c.pwd), c.result) << c.pwd;
        EXPECT_EQ(text, c.text) << c.pwd;
    }
    // An empty password is accepted when saving, and only the same empty password opens the file.
    ASSERT_EQ(FileSave_Buf_Pwd("open", p, ""), 0);
    std::string text;
    EXPECT_EQ(FileLoad_Buf_Pwd(text, p, ""), 1) << "an empty password opens what an empty password saved";
    EXPECT_EQ(text, "open");

    // The line form uses the same password check: a wrong password returns 0 and the right one
    // returns the line count.
    ASSERT_EQ(FileSave_Line_Pwd({"x", "y"}, p, "pw"), 0);
    V lines;
    EXPECT_EQ(FileLoad_Line_Pwd(lines, p, "wrong"), 0);
    EXPECT_EQ(FileLoad_Line_Pwd(lines, p, "pw"), 2);
    EXPECT_EQ(lines, (V{"x", "y"}));
}

TEST_F(CipherFiles, ByteFileWithKeyTrailer) {
    const std::string p = dir / "b.dat";
    // The body holds bytes below 0x20, so the byte form must not treat it as text.
    const std::string data = "clear data \x01\x02";
    // stored_clear marks keys that turn enciphering of the body off. These are keys that contain
    // the marker followed by the value NO and a semicolon, anywhere in the key.
    struct Case {
        std::string key;
        bool stored_clear;
    } cases[] = {
        {"secret", false},
        {"x;ANGO=NO;y", true},
        {"ango=NO;", true},     // the marker in any case
        {"ANGO=no;", false},    // the value exactly "NO"
        {"ANGO=NO", false},     // no ";" after the value
        {"", false},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(FileSave_Byte_Ango(data, p, c.key), 0) << c.key;
        std::string raw = Read(p);
        // Each save is the body followed by exactly one 512-byte key block, whatever the key is,
        // the empty key included.
        ASSERT_EQ(raw.size(), data.size() + 512) << c.key;
        // The first body bytes equal the clear data only when the key turned enciphering off.
        EXPECT_EQ(raw.substr(0, data.size()) == data, c.stored_clear) << c.key;
        // The key block holds the key enciphered with the fixed block key, in every case.
        EXPECT_EQ(block_text(raw, data.size()), Ango_Str_Enc(c.key, "velbor8")) << c.key;
        std::string back, key, ango;
        // Load returns the body length, deciphering only when needed, and hands back the key read
        // from the block.
        EXPECT_EQ(FileLoad_Byte_Ango(back, p, key, ango), static_cast<int>(data.size())) << c.key;
        EXPECT_EQ(back, data) << c.key;
        EXPECT_EQ(key, c.key);
    }
    std::string back = "untouched", key, ango;
    // A file made of one block and no body: load returns 0 and leaves the output string as it was.
    Put(p, std::string(512, 'x'));
    EXPECT_EQ(FileLoad_Byte_Ango(back, p, key, ango), 0) << "exactly 512 bytes hold no body";
    EXPECT_EQ(back, "untouched");

    // The key's enciphered string must fit its block: 256 bytes do, 257 do not.
    EXPECT_EQ(FileSave_Byte_Ango(data, p, std::string(256, 'k')), 0);
    // The 256-byte key reads back in full, so its block was not truncated.
    EXPECT_EQ(FileLoad_Byte_Ango(back, p, key, ango), static_cast<int>(data.size()));
    EXPECT_EQ(key, std::string(256, 'k'));
    // The 257-byte key fails before anything is written. The file from the 256-byte key is still
    // read on the next line, and the failure is logged with the member and path.
    EXPECT_NE(FileSave_Byte_Ango(data, p, std::string(257, 'k')), 0);
    EXPECT_EQ(FileLoad_Byte_Ango(back, p, key, ango), static_cast<int>(data.size())) << "the old file stays";
    EXPECT_NE(ErrLog().find("FileSave_Byte_Ango:" + p), std::string::npos);
}

TEST_F(CipherFiles, EncipheredFileRoundTripWithNameTimeAndDigest) {
    const std::string src = dir / "in/報告書.txt";
    Put(src, "contents of the report");
    ASSERT_EQ(File_Time_Set(src, "2021/02/03", "04:05:06"), 0);
    std::string key, error = "x";
    // AngoFileX fills in an empty key and returns it through key, and it clears error on success.
    ASSERT_EQ(AngoFileX(src, dir / "enc.bin", key, error), 0);
    EXPECT_EQ(error, "");
    EXPECT_EQ(key.size(), 8u) << "an empty key becomes the time of day";
    const std::string raw = Read(dir / "enc.bin");
    // 22 is the length of the source text. The three blocks follow it: the key at 22, the name at
    // 534, and the date, time and MD5 at 1046.
    ASSERT_EQ(raw.size(), 22u + 1536);
    const std::size_t n = 22;
    EXPECT_EQ(block_text(raw, n), Ango_Str_Enc(key, "velbor8"));
    // The name and date blocks are stored in the ANSI code page, so they are converted to UTF-8
    // before the comparison; the key block is compared as stored.
    EXPECT_EQ(Ansi_ToUtf8(block_text(raw, n + 512)), Ango_Str_Enc("報告書.txt", "velbor8"));
    EXPECT_EQ(Ansi_ToUtf8(block_text(raw, n + 1024)),
              "<DATE>2021/02/03</DATE><TIME>04:05:06</TIME><MD5>" + GET_MD5(src) + "</MD5>");

    std::string name;
    // AngoFileY restores into the out folder and returns the stored name. Because name comes in
    // empty, it also receives that name.
    EXPECT_EQ(AngoFileY(dir / "enc.bin", dir / "out", name, -1), "報告書.txt");
    EXPECT_EQ(name, "報告書.txt");
    EXPECT_EQ(Read(dir / "out/報告書.txt"), "contents of the report");
    std::string d, t;
    // The stored date and time are set on the restored file.
    ASSERT_EQ(File_Time_Get(dir / "out/報告書.txt", d, t), 0);
    EXPECT_EQ(d + " " + t, "2021/02/03 04:05:06");
    // A matching digest posts exactly one notice, holding CRC=OK and the digest.
    EXPECT_EQ(ui.notices, V{"CRC=OK|" + GET_MD5(src)});

    std::string mem;
    // The memory form returns the stored name and deciphers the body into mem without writing any
    // file.
    EXPECT_EQ(AngoFileY_Mem(dir / "enc.bin", mem), "報告書.txt");
    EXPECT_EQ(mem, "contents of the report");

    error.clear();
    key = "k";
    Put(dir / "empty.txt", "");
    // An empty source is refused with -1 and an error that names its path, and no target appears.
    EXPECT_EQ(AngoFileX(dir / "empty.txt", dir / "never.bin", key, error), -1);
    EXPECT_EQ(error, "ファイルが存在しない = " + dir / "empty.txt");
    EXPECT_EQ(File_Exist(dir / "never.bin"), 0);
    // A 300-byte key is too long for its block, so it is also refused with -1 and no target.
    key = std::string(300, 'k');
    EXPECT_EQ(AngoFileX(src, dir / "never.bin", key, error), -1);
    EXPECT_EQ(File_Exist(dir / "never.bin"), 0);

    // Overwriting a longer target leaves no old tail behind.
    Put(dir / "enc2.bin", std::string(5000, 'z'));
    key = "k";
    ASSERT_EQ(AngoFileX(src, dir / "enc2.bin", key, error), 0);
    // 22 + 1536 = 1558 bytes, well below the 5000 bytes written there before.
    EXPECT_EQ(File_Size(dir / "enc2.bin"), 22 + 1536);
}

TEST_F(CipherFiles, RestoreChecksTheDigestAndKeepsTheNameInsideTheFolder) {
    const std::string src = dir / "doc.txt";
    Put(src, "original");
    std::string key = "k", error;
    ASSERT_EQ(AngoFileX(src, dir / "e.bin", key, error), 0);
    // Flip one body byte: the digest no longer matches.
    std::string raw = Read(dir / "e.bin");
    // XOR with 1 flips the lowest bit of the first body byte. The blocks are untouched, so
    // deciphering still runs, but the MD5 of the result differs.
    raw[0] = static_cast<char>(raw[0] ^ 1);
    Put(dir / "e.bin", raw);
    std::string name = "renamed.txt";
    // Because name comes in non-empty, it is used as the output file name, while the stored name
    // is still returned; the digest mismatch does not stop the write.
    EXPECT_EQ(AngoFileY(dir / "e.bin", dir / "o", name, 0), "doc.txt");
    EXPECT_EQ(File_Exist(dir / "o/renamed.txt"), 1) << "the written target stays";
    // The mismatch is logged with error number -5.
    EXPECT_NE(ErrLog().find("K3621.EXE , AngoFileY , ERR_No = -5 , MD5 ERR"), std::string::npos);

    // A stored name with folders in it cannot write outside the target folder.
    std::string body = "x";
    // Builds a file by hand in the layout AngoFileX produces: a body XORed with the key, then
    // blocks padded with NUL to 512 bytes and XORed with the fixed block key.
    Ango_Xor(body, "k");
    std::string a(Ansi_FromUtf8(Ango_Str_Enc("k", "velbor8"))), b(Ansi_FromUtf8(Ango_Str_Enc("../../evil.txt", "velbor8")));
    a.resize(512, '\0');
    b.resize(512, '\0');
    // An all-zero block C deciphers to empty text, so this file carries no date, time or digest
    // and is still restored.
    std::string c(512, '\0');
    Ango_Xor(a, "velbor8");
    Ango_Xor(b, "velbor8");
    Ango_Xor(c, "velbor8");
    Put(dir / "evil.bin", body + a + b + c);
    name.clear();
    // The stored name comes back as written. Only its last part is given in name and used for the
    // file, which lands in safe/inner; the test never makes that folder, so AngoFileY creates it.
    EXPECT_EQ(AngoFileY(dir / "evil.bin", dir / "safe/inner", name, 0), "../../evil.txt");
    EXPECT_EQ(name, "evil.txt");
    EXPECT_EQ(File_Exist(dir / "safe/inner/evil.txt"), 1);
    EXPECT_EQ(File_Exist(dir / "evil.txt"), 0);

    // The old form of block C: date "!" time.
    std::string c_old = "2020/01/02!03:04:06";
    // This older block C joins date and time with "!" and has no digest. The restored file still
    // gets that date and time.
    c_old.resize(512, '\0');
    Ango_Xor(c_old, "velbor8");
    std::string a2(Ansi_FromUtf8(Ango_Str_Enc("k", "velbor8"))), b2(Ansi_FromUtf8(Ango_Str_Enc("old.txt", "velbor8")));
    a2.resize(512, '\0');
    b2.resize(512, '\0');
    Ango_Xor(a2, "velbor8");
    Ango_Xor(b2, "velbor8");
    Put(dir / "old.bin", body + a2 + b2 + c_old);
    name.clear();
    EXPECT_EQ(AngoFileY(dir / "old.bin", dir / "o", name, 0), "old.txt");
    std::string d, t;
    ASSERT_EQ(File_Time_Get(dir / "o/old.txt", d, t), 0);
    EXPECT_EQ(d + " " + t, "2020/01/02 03:04:06");

    // 1535 = 3 × 512 − 1, one byte short of the three blocks.
    Put(dir / "short.bin", std::string(1535, 'q'));
    name.clear();
    EXPECT_EQ(AngoFileY(dir / "short.bin", dir / "o", name, 0), "") << "too short to be an enciphered file";
    // A missing file also yields an empty name.
    EXPECT_EQ(AngoFileY(dir / "none.bin", dir / "o", name, 0), "");
}

TEST_F(CipherFiles, SettingsHeaderRoundTrip) {
    const std::string src = dir / "s.txt";
    Put(src, "protected");
    // The seven header values are written ahead of enciphering src, and reading them back also
    // reports the date of the save.
    ASSERT_EQ(AngoFileX_Set(src, dir / "s.bin", 1, "master", "user", "print", 1, 2, 0), 0);
    std::string name, master, user, func, date = "unchanged";
    int date_check = -9, date_choice = -9, zero = -9;
    // A full header returns 1 and fills every output. The integers land in date_check, date_choice
    // and zero, in the order they were passed.
    EXPECT_EQ(AngoFile_Set_Get(dir / "s.bin", name, master, user, func, date_check, date_choice, date, zero), 1);
    EXPECT_EQ(name, "s.txt");
    EXPECT_EQ(master, "master");
    EXPECT_EQ(user, "user");
    EXPECT_EQ(func, "print");
    EXPECT_EQ(date_check, 1);
    EXPECT_EQ(date_choice, 2);
    EXPECT_EQ(zero, 0);
    EXPECT_EQ(date, Date_Str("yyyy/mm/dd"));
    std::string head_name;
    // AngoFile_Head returns the key block text, which starts with the header fields, each one
    // ended by CRLF.
    std::string key = AngoFile_Head(dir / "s.bin", head_name);
    EXPECT_EQ(key.rfind("1\r\nmaster\r\nuser\r\nprint\r\n1\r\n2\r\n0\r\n", 0), 0u);

    // A short header leaves the missing outputs as they were.
    std::string k2 = "0\r\nm2", e;
    // A plain AngoFileX key of two CRLF lines is read as a short header: its second line becomes
    // master.
    ASSERT_EQ(AngoFileX(src, dir / "s2.bin", k2, e), 0);
    date_check = 7;
    // This returns 0 where the full header returned 1. user and date_check keep their earlier
    // values.
    EXPECT_EQ(AngoFile_Set_Get(dir / "s2.bin", name, master, user, func, date_check, date_choice, date, zero), 0);
    EXPECT_EQ(master, "m2");
    EXPECT_EQ(user, "user");
    EXPECT_EQ(date_check, 7);
}

TEST_F(CipherFiles, NameAndPasswordTrailer) {
    std::string data = "ABCD";
    // The body is XORed in place and a trailer is appended.
    Ango_NamePwd_Add(data, "名前.txt", "J", "pw");
    ASSERT_EQ(data.size(), 4u + 256);
    // The expected body bytes are XORed with 'e' and 'k' in turn, starting with 'e'.
    EXPECT_EQ(data.substr(0, 4), std::string({'A' ^ 'e', 'B' ^ 'k', 'C' ^ 'e', 'D' ^ 'k'}));
    // The trailer is not enciphered: the password and name tags are in the ANSI code page, padded
    // with zeros to 256 bytes.
    std::string trailer = Ansi_FromUtf8("<pwd>pw</pwd><name>名前.txt</name>");
    trailer.resize(256, '\0');
    EXPECT_EQ(data.substr(4), trailer);

    Put(dir / "src.bin", "ABCD");
    // The file form takes the name for its trailer from the source file, so src.bin follows the
    // name tag.
    ASSERT_EQ(Ango_NamePwd_Add_File(dir / "src.bin", dir / "t.bin", "J", "pw"), 0);
    EXPECT_EQ(Read(dir / "t.bin").substr(4, 20), std::string("<pwd>pw</pwd><name>s"));
    // A missing source returns -1.
    EXPECT_EQ(Ango_NamePwd_Add_File(dir / "none.bin", dir / "t2.bin", "J", "pw"), -1);

    std::string long_name(300, 'n');
    std::string d2 = "x";
    // With a 300-byte name the tags would exceed the 256-byte trailer.
    Ango_NamePwd_Add(d2, long_name, "J", "pw");
    EXPECT_EQ(d2.size(), 1u + 256) << "the trailer is cut at 256 bytes";
}
