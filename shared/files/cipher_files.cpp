/*
 * Implements the enciphered file forms listed in cipher_files.h on top of the cipher primitives
 * and the whole-record load and save helpers. Text is converted between UTF-8 and the ANSI code
 * page at the file boundary: saving enciphers and then converts to bytes, while loading converts
 * and then deciphers. Forms 3 and 4 add 512-byte trailer blocks, written by make_block and read by
 * read_block, always under the fixed Cipher_Key. The body uses the caller's key, and loaders find
 * the trailers by counting blocks back from the end of the file. split_form4 is the common reader
 * behind AngoFileY, AngoFileY_Mem, AngoFile_Head and AngoFile_Set_Get.
 */
#include "shared/files/cipher_files.h"

#include "shared/base/cipher.h"
#include "shared/base/clock.h"
#include "shared/base/clock_format.h"
#include "shared/base/codepage.h"
#include "shared/base/errmap.h"
#include "shared/base/install_settings.h"
#include "shared/base/text_search.h"
#include "shared/base/text_split.h"
#include "shared/files/fileops.h"
#include "shared/files/record_files.h"
#include "shared/platform/paths.h"
#include "shared/runtime/digest.h"
#include "shared/runtime/error_report.h"
#include "shared/runtime/log.h"
#include "shared/runtime/ui.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace trv {

namespace {

std::string strip_nul_trim(std::string s) {
    // NULs are removed anywhere in the string, not only at the end, and then spaces are trimmed
    // from both ends. An all-space or all-NUL block gives "".
    s.erase(std::remove(s.begin(), s.end(), '\0'), s.end());
    std::size_t a = s.find_first_not_of(' ');
    if (a == std::string::npos) return {};
    return s.substr(a, s.find_last_not_of(' ') - a + 1);
}

std::string join_crlf(const std::vector<std::string>& lines) {
    std::string t;
    // No CR LF follows the last line: {"a","b"} gives "a\r\nb", and an empty vector gives "".
    for (std::size_t i = 0; i < lines.size(); ++i) t += (i ? "\r\n" : "") + lines[i];
    return t;
}

int split_crlf(std::vector<std::string>& lines, const std::string& text) {
    // An empty text leaves `lines` untouched and returns 0, so the caller's previous lines
    // survive.
    if (text.empty()) return 0;
    std::vector<std::string> arr;
    int n = Str_Split2(arr, text, "\r\n");
    lines = std::move(arr);
    return n;
}

// A 512-byte block holding `text` (CP932 bytes of letters or tags) from offset
// 0, zero-padded, XORed with the fixed key's stream. False when it does not fit.
bool make_block(const std::string& ansi, std::string& block) {
    // The limit applies to the converted bytes, not the UTF-8 length. Exactly 512 bytes still fit,
    // with no padding.
    if (ansi.size() > kAngoBlock) return false;
    block = ansi;
    block.resize(kAngoBlock, '\0');
    Ango_Xor(block, Cipher_Key());
    return true;
}

// The text of a block: deciphered with the fixed key, NULs removed, trimmed.
std::string read_block(const std::string& bytes, std::size_t at) {
    // Callers always pass an offset at least 512 bytes before the end, so the block is full
    // length.
    std::string block = bytes.substr(at, kAngoBlock);
    Ango_Xor(block, Cipher_Key());
    return strip_nul_trim(Ansi_ToUtf8(block));
}

// The parts of a form-4 file; false when the file is too short to be one.
struct Form4 {
    std::string key, name, block_c, body;
};

bool split_form4(const std::string& bytes, Form4& f) {
    // The layout is body, then block A (key), block B (name), block C (date, time, digest), 512
    // bytes each. Example: a 2000-byte file gives n = 464, with blocks at 464, 976 and 1488. A
    // 1536-byte file has an empty body.
    if (bytes.size() < 3 * kAngoBlock) return false;
    const std::size_t n = bytes.size() - 3 * kAngoBlock;
    // The key and the name passed through Ango_Str_Enc with the fixed key before make_block, so
    // both layers are undone here. Block C went through make_block only.
    f.key = Ango_Str_Dec(read_block(bytes, n), Cipher_Key());
    f.name = Ango_Str_Dec(read_block(bytes, n + kAngoBlock), Cipher_Key());
    f.block_c = read_block(bytes, n + 2 * kAngoBlock);
    f.body = bytes.substr(0, n);
    // The body is deciphered with the key read from block A. No key from the caller is involved.
    Ango_Xor(f.body, f.key);
    return true;
}

int load_form4(const std::string& path, Form4& f, const char* who) {
    // A missing or empty file returns 0 without logging. Only a non-empty file shorter than three
    // blocks is logged.
    if (!File_Exist(path) || File_Size(path) == 0) return 0;
    std::string bytes;
    if (FileLoad_Byte(bytes, path) <= 0) return 0;
    if (!split_form4(bytes, f)) {
        Log_Err(std::string(who) + " : not an enciphered file (shorter than its trailer) : " + path);
        return 0;
    }
    return 1;
}

// A stored name may only name a file inside the target folder.
std::string plain_file_name(const std::string& stored) {
    std::string n = stored;
    // Both slash kinds are cut, so "..\x" or "/etc/x" becomes "x". NULs are dropped, and "." or
    // ".." becomes "", which AngoFileY refuses.
    std::size_t cut = n.find_last_of("/\\");
    if (cut != std::string::npos) n = n.substr(cut + 1);
    n.erase(std::remove(n.begin(), n.end(), '\0'), n.end());
    if (n == "." || n == "..") n.clear();
    return n;
}

// nearbyint follows the current rounding mode, which by default rounds halves to even: "2.5" gives
// 2 and "3.5" gives 4. Text that is not a number gives 0.
int round_even(const std::string& text) { return static_cast<int>(std::nearbyint(std::strtod(text.c_str(), nullptr))); }

} // namespace

int FileSave_Buf_Ango(const std::string& text, const std::string& path, const std::string& key) {
    // Buf passes On70::Return, while the TBox and Line savers pass On70::Report; otherwise they
    // build the same bytes.
    return Rec_Save_Whole("FileSave_Buf_Ango : " + path, path, Ansi_FromUtf8(Ango_Str_Enc(text, key)), false,
                          On70::Return);
}

int FileLoad_Buf_Ango(std::string& text, const std::string& path, const std::string& key) {
    text.clear();
    std::string bytes;
    // The function gives 0 whatever Rec_Load_Whole returns. The text stays "" when nothing was
    // loaded.
    if (Rec_Load_Whole("FileLoad_Buf_Ango " + path, path, bytes) > 0) text = Ango_Str_Dec(Ansi_ToUtf8(bytes), key);
    return 0;
}

int FileSave_TBox_Ango(const std::string& box_text, const std::string& path, const std::string& key) {
    return Rec_Save_Whole("FileSave_TBox_Ango:" + path, path, Ansi_FromUtf8(Ango_Str_Enc(box_text, key)), false,
                          On70::Report);
}

int FileLoad_TBox_Ango(std::string& box_text, const std::string& path, const std::string& key) {
    box_text.clear();
    std::string bytes;
    if (Rec_Load_Whole("FileLoad_TBox_Ango " + path, path, bytes) > 0)
        box_text = Ango_Str_Dec(Ansi_ToUtf8(bytes), key);
    return 0;
}

int FileSave_Line_Ango(const std::vector<std::string>& lines, const std::string& path, const std::string& key) {
    return Rec_Save_Whole("FileSave_Line_Ango:" + path, path, Ansi_FromUtf8(Ango_Str_Enc(join_crlf(lines), key)),
                          false, On70::Report);
}

int FileLoad_Line_Ango(std::vector<std::string>& lines, const std::string& path, const std::string& key) {
    std::string bytes;
    if (Rec_Load_Whole("FileLoad_Line_Ango " + path, path, bytes) <= 0) return 0;
    return split_crlf(lines, Ango_Str_Dec(Ansi_ToUtf8(bytes), key));
}

int FileSave_Buf_Pwd(const std::string& text, const std::string& path, const std::string& password) {
    std::string form;
    // The body is enciphered with the password itself, and the password with the fixed key. An
    // empty text sends an empty form, with no tags at all, to Rec_Save_Whole.
    if (!text.empty())
        form = "<BODY>" + Ango_Str_Enc(text, password) + "</BODY>" + "<PWD>" + Ango_Str_Enc(password, Cipher_Key()) +
               "</PWD>";
    return Rec_Save_Whole("FileSave_Buf_Pwd : " + path, path, Ansi_FromUtf8(form), false, On70::Return);
}

namespace {
int load_pwd(const std::string& where, std::string& text, const std::string& path, const std::string& password) {
    text.clear();
    std::string bytes;
    if (Rec_Load_Whole(where + path, path, bytes) <= 0) return 0;
    const std::string all = Ansi_ToUtf8(bytes);
    // The stored password is deciphered with the fixed key and compared as text. On a mismatch the
    // function returns 0 with text left "". Only on a match is it used as the body key.
    const std::string stored = Ango_Str_Dec(Str_GetTag(all, "<PWD>", "</PWD>"), Cipher_Key());
    if (stored != password) return 0;
    text = Ango_Str_Dec(Str_GetTag(all, "<BODY>", "</BODY>"), stored);
    return 1;
}
} // namespace

int FileLoad_Buf_Pwd(std::string& text, const std::string& path, const std::string& password) {
    return load_pwd("FileLoad_Buf_Pwd ", text, path, password);
}

int FileSave_Line_Pwd(const std::vector<std::string>& lines, const std::string& path, const std::string& password) {
    std::string text = join_crlf(lines);
    std::string form;
    if (!text.empty())
        form = "<BODY>" + Ango_Str_Enc(text, password) + "</BODY>" + "<PWD>" + Ango_Str_Enc(password, Cipher_Key()) +
               "</PWD>";
    return Rec_Save_Whole("FileSave_Line_Pwd:" + path, path, Ansi_FromUtf8(form), false, On70::Report);
}

int FileLoad_Line_Pwd(std::vector<std::string>& lines, const std::string& path, const std::string& password) {
    std::string text;
    if (load_pwd("FileLoad_Line_Pwd ", text, path, password) == 0) return 0;
    return split_crlf(lines, text);
}

std::string Ango_Value(const std::string& key) { return Str_GetTag(key, "ANGO=", ";"); }

int FileSave_Byte_Ango(const std::string& bytes, const std::string& path, const std::string& key) {
    const std::string where = "FileSave_Byte_Ango:" + path;
    std::string out;
    if (!bytes.empty()) {
        std::string trailer;
        // The trailer holds the key itself under the fixed key, so FileLoad_Byte_Ango recovers the
        // key without being given it.
        if (!make_block(Ansi_FromUtf8(Ango_Str_Enc(key, Cipher_Key())), trailer)) {
            (void)VB_Err(kErrProcCall, "Key text too long for its 512-byte block (at most 256 bytes)", where, 0);
            return kErrProcCall;
        }
        out = bytes;
        // With ANGO=NO only the body stays unciphered. The key trailer is still appended, so the
        // loader handles both cases the same way.
        if (Ango_Value(key) != "NO") Ango_Xor(out, key);
        out += trailer;
    }
    // Any non-zero result from Rec_Save_Whole becomes -1. Empty bytes save an empty file with no
    // trailer.
    return Rec_Save_Whole(where, path, out, false, On70::Report) == 0 ? 0 : -1;
}

int FileLoad_Byte_Ango(std::string& bytes, const std::string& path, std::string& key, std::string& ango) {
    // A file of 512 bytes or less returns 0 without being read, because it cannot hold a body
    // beside the trailer.
    if (!File_Exist(path) || File_Size(path) <= static_cast<long long>(kAngoBlock)) return 0;
    std::string all;
    int r = Rec_Load_Whole("FileLoad_Byte_Ango " + path, path, all, true);
    if (r < 0) return -1;
    if (all.size() <= kAngoBlock) return 0; // shrank since the size test
    // Example: a 1512-byte file gives d = 1000. The last 512 bytes yield the key, and the first
    // 1000 bytes are the body.
    const std::size_t d = all.size() - kAngoBlock;
    key = Ango_Str_Dec(read_block(all, d), Cipher_Key());
    ango = Ango_Value(key);
    all.resize(d);
    if (ango != "NO") Ango_Xor(all, key);
    bytes = std::move(all);
    return static_cast<int>(d);
}

int AngoFileX(const std::string& source, const std::string& target, std::string& key, std::string& error) {
    error.clear();
    // The time used as a default key is written back into `key`, so the caller learns what the
    // body was enciphered with.
    if (key.empty()) key = Time_Str("HH:MM:SS");
    if (!File_Exist(source) || File_Size(source) == 0) {
        error = "ファイルが存在しない = " + source;
        return -1;
    }
    std::string block_a, block_b, block_c;
    if (!make_block(Ansi_FromUtf8(Ango_Str_Enc(key, Cipher_Key())), block_a)) {
        error = "キーが長すぎます（256バイトまで） = " + source;
        return -1;
    }
    const std::string name = Path_FileName(source);
    if (!make_block(Ansi_FromUtf8(Ango_Str_Enc(name, Cipher_Key())), block_b)) {
        error = "ファイル名が長すぎます（256バイトまで） = " + source;
        return -1;
    }
    std::string date, time;
    // If the time stamp cannot be read, date and time stay empty and block C carries empty tags.
    // AngoFileY then skips setting the time.
    if (File_Time_Get(source, date, time) == 0) {
        date = Str_CutNull(date);
        time = Str_CutNull(time);
    }
    // The digest is taken from the source before enciphering, so AngoFileY can compare it with the
    // restored file.
    const std::string digest = GET_MD5(source);
    (void)make_block(Ansi_FromUtf8("<DATE>" + date + "</DATE>" + "<TIME>" + time + "</TIME>" + "<MD5>" + digest +
                                   "</MD5>"),
                     block_c);
    std::string body;
    (void)FileLoad_Byte(body, source);
    Ango_Xor(body, key);
    // The whole target in one step: an older, longer target cannot leave its tail behind.
    int err = 0;
    (void)Guarded("AngoFileX : " + target, err,
                  [&] { return File_Write_All(target, body + block_a + block_b + block_c); });
    return 0;
}

int AngoFileX_Set(const std::string& source, const std::string& target, int pwd_check, const std::string& master_pwd,
                  const std::string& user_pwd, const std::string& function_text, int date_check, int date_choice,
                  int zero_check) {
    // The key is nine lines, each ending in CR LF, in this order: pwd_check, master, user,
    // function text, date_check, date_choice, zero_check, today's date, the time. AngoFile_Set_Get
    // reads them back by position.
    std::string key = std::to_string(pwd_check) + "\r\n" + master_pwd + "\r\n" + user_pwd + "\r\n" + function_text +
                      "\r\n" + std::to_string(date_check) + "\r\n" + std::to_string(date_choice) + "\r\n" +
                      std::to_string(zero_check) + "\r\n" + Date_Str("yyyy/mm/dd") + "\r\n" + Time_Str("HH:MM:SS") +
                      "\r\n";
    std::string error;
    // The error text is dropped here; the caller sees only the return value.
    return AngoFileX(source, target, key, error);
}

std::string AngoFileY(const std::string& path, const std::string& folder, std::string& name, int show_ok) {
    Form4 f;
    if (!load_form4(path, f, "AngoFileY")) return {};
    // A name supplied by the caller is used as given. Only the stored name is reduced by
    // plain_file_name.
    if (name.empty()) name = plain_file_name(f.name);
    if (name.empty()) {
        Log_Err("AngoFileY : no usable file name stored : " + path);
        return {};
    }
    std::string date, time, digest;
    // Block C comes in three shapes: empty, where today's date and time are used; "date!time"
    // without tags; or the tagged form, which also carries a digest.
    if (f.block_c.empty()) {
        date = Date_Str("yyyy/mm/dd");
        time = Time_Str("HH:MM:SS");
    } else if (Str_Find(f.block_c, "<DATE>", 0, true) == std::string::npos) {
        // With no "!", the whole block becomes the date and the time stays empty, so no time stamp
        // is set below.
        std::size_t bang = f.block_c.find('!');
        date = f.block_c.substr(0, bang);
        time = bang == std::string::npos ? std::string() : f.block_c.substr(bang + 1);
    } else {
        date = Str_GetTag(f.block_c, "<DATE>", "</DATE>");
        time = Str_GetTag(f.block_c, "<TIME>", "</TIME>");
        digest = Str_GetTag(f.block_c, "<MD5>", "</MD5>");
    }
    const std::string target = Folder_Slash(folder) + name;
    // On a failed write the stored name is still returned, so a non-empty result does not show
    // that the file was restored.
    if (FileSave_Byte(f.body, target) != 0) return f.name;
    if (!date.empty() && !time.empty()) (void)File_Time_Set(target, date, time);
    // Only the tagged shape carries a digest, so files with the other two shapes are restored
    // unchecked.
    if (!digest.empty()) {
        if (GET_MD5(target) != digest)
            (void)VB_Err(-5, "MD5 ERR", "AngoFileY", show_ok);
        else if (show_ok == -1)
            Ui().Notice(digest, "CRC=OK", 3);
    }
    return f.name;
}

std::string AngoFileY_Mem(const std::string& path, std::string& bytes) {
    Form4 f;
    if (!load_form4(path, f, "AngoFileY_Mem")) return {};
    // Nothing is written to disk here, so no time stamp is set and no digest is checked.
    bytes = std::move(f.body);
    return f.name;
}

std::string AngoFile_Head(const std::string& path, std::string& name) {
    Form4 f;
    if (!load_form4(path, f, "AngoFile_Head")) return {};
    name = f.name;
    return f.key;
}

int AngoFile_Set_Get(const std::string& path, std::string& name, std::string& master_pwd, std::string& user_pwd,
                     std::string& function_text, int& date_check, int& date_choice, std::string& date_text,
                     int& zero_check) {
    std::string key = AngoFile_Head(path, name);
    std::vector<std::string> lines;
    (void)Str_Split2(lines, key, "\r\n");
    // A line counts only if it exists and is not the empty piece after the final CR LF, so a key
    // ending in "\r\n" does not set an empty field.
    auto has = [&](std::size_t i) { return i < lines.size() && !(i + 1 == lines.size() && lines[i].empty()); };
    // Example: the key "1\r\nm\r\nu\r\n" gives pwd_check 1, master "m" and user "u", and leaves
    // every other output as the caller passed it.
    int pwd_check = has(0) ? round_even(lines[0]) : 0;
    if (has(1)) master_pwd = lines[1];
    if (has(2)) user_pwd = lines[2];
    if (has(3)) function_text = lines[3];
    if (has(4)) date_check = round_even(lines[4]);
    if (has(5)) date_choice = round_even(lines[5]);
    if (has(6)) zero_check = round_even(lines[6]);
    if (has(7)) date_text = lines[7];
    return pwd_check;
}

void Ango_NamePwd_Add(std::string& bytes, const std::string& name, const std::string& key,
                      const std::string& password) {
    // This form uses Ango_Xor36 and has no fixed-key layer. The trailer text is only converted to
    // ANSI, not enciphered.
    Ango_Xor36(bytes, key);
    std::string trailer = Ansi_FromUtf8("<pwd>" + password + "</pwd>" + "<name>" + name + "</name>");
    // resize cuts a trailer longer than 256 bytes, which can lose the end of the name tag. A
    // shorter one is zero-padded to exactly 256 bytes.
    trailer.resize(kNamePwdBlock, '\0');
    bytes += trailer;
}

int Ango_NamePwd_Add_Mem(const std::string& bytes, const std::string& name, const std::string& target,
                         const std::string& key, const std::string& password) {
    // The copy leaves the caller's bytes unchanged.
    std::string data = bytes;
    Ango_NamePwd_Add(data, name, key, password);
    return FileSave_Byte(data, target);
}

int Ango_NamePwd_Add_File(const std::string& source, const std::string& target, const std::string& key,
                          const std::string& password) {
    std::string data;
    // A source that exists but cannot be read gives -1. The trailer stores the source's file name
    // without its folder.
    if (FileLoad_Byte(data, source) < 0 || !File_Exist(source)) return -1;
    return Ango_NamePwd_Add_Mem(data, Path_FileName(source), target, key, password);
}

} // namespace trv
