#pragma once
// The enciphered file forms built on the cipher primitives (cipher.h):
//  1 enciphered text file       FileSave/Load_Buf_Ango, _TBox_Ango, _Line_Ango
//  2 password-guarded text file FileSave/Load_Buf_Pwd, _Line_Pwd
//  3 byte file with key trailer FileSave/Load_Byte_Ango
//  4 enciphered file with name, time stamp and digest trailer
//                               AngoFileX(_Set), AngoFileY(_Mem), AngoFile_Head, AngoFile_Set_Get
//  5 the settings header that AngoFileX_Set uses as key text
//  6 byte file with name and password trailer Ango_NamePwd_Add
// Byte arrays are std::string of raw bytes; texts are UTF-8.
#include <string>
#include <vector>

namespace trv {

inline constexpr std::size_t kAngoBlock = 512;      // trailer blocks of forms 3 and 4
inline constexpr std::size_t kNamePwdBlock = 256;   // trailer of form 6

// Form 1. Save: 0 or the error number; "" deletes the file. Load: 0 (text "" when missing).
int FileSave_Buf_Ango(const std::string& text, const std::string& path, const std::string& key);
int FileLoad_Buf_Ango(std::string& text, const std::string& path, const std::string& key);
int FileSave_TBox_Ango(const std::string& box_text, const std::string& path, const std::string& key);
int FileLoad_TBox_Ango(std::string& box_text, const std::string& path, const std::string& key);
// Lines joined with CR LF. Load: the number of lines, 0 when missing.
int FileSave_Line_Ango(const std::vector<std::string>& lines, const std::string& path, const std::string& key);
int FileLoad_Line_Ango(std::vector<std::string>& lines, const std::string& path, const std::string& key);

// Form 2. Load: 1 when the stored password equals `password` (text filled), else 0 (text "").
int FileSave_Buf_Pwd(const std::string& text, const std::string& path, const std::string& password);
int FileLoad_Buf_Pwd(std::string& text, const std::string& path, const std::string& password);
int FileSave_Line_Pwd(const std::vector<std::string>& lines, const std::string& path, const std::string& password);
int FileLoad_Line_Pwd(std::vector<std::string>& lines, const std::string& path, const std::string& password);

// The "ANGO=" value of a key text: the text after the marker up to the next
// ";" (marker found in any case); "" when either is missing.
[[nodiscard]] std::string Ango_Value(const std::string& key);
// Form 3. The data stay in clear when the "ANGO=" value is exactly "NO".
// 0, -1 after an abandoned error, kErrProcCall when the key does not fit its block.
int FileSave_Byte_Ango(const std::string& bytes, const std::string& path, const std::string& key);
// The body length (bytes deciphered, key and "ANGO=" value returned); 0 when
// the file is missing or not longer than 512 bytes; -1 after an abandoned error.
int FileLoad_Byte_Ango(std::string& bytes, const std::string& path, std::string& key, std::string& ango);

// Form 4. An empty key becomes (for the caller too) the current time "HH:MM:SS".
// 0 done; -1 with `error` set when the source is missing or empty, or when the
// key or the file name does not fit its 512-byte block.
int AngoFileX(const std::string& source, const std::string& target, std::string& key, std::string& error);
// Form 5 header as the key text, then AngoFileX.
int AngoFileX_Set(const std::string& source, const std::string& target, int pwd_check, const std::string& master_pwd,
                  const std::string& user_pwd, const std::string& function_text, int date_check, int date_choice,
                  int zero_check);
// Restores an enciphered file into `folder` under `name` (empty: the stored
// name, reduced to a plain file name). Sets the stored date and time, checks
// the stored digest (mismatch: error -5 "MD5 ERR"); show_ok == -1 shows a
// notice on a match. Returns the stored source name, "" for a missing, empty
// or malformed file.
std::string AngoFileY(const std::string& path, const std::string& folder, std::string& name, int show_ok);
// The same in memory: `bytes` receives the clear body. Returns the stored name.
std::string AngoFileY_Mem(const std::string& path, std::string& bytes);
// The stored key text; `name` receives the stored name.
std::string AngoFile_Head(const std::string& path, std::string& name);
// Reads the form-5 header from block A. Returns the password-check flag; a
// missing line leaves its output unchanged.
int AngoFile_Set_Get(const std::string& path, std::string& name, std::string& master_pwd, std::string& user_pwd,
                     std::string& function_text, int& date_check, int& date_choice, std::string& date_text,
                     int& zero_check);

// Form 6: XORs with the letter form of the key, then appends the 256-byte
// trailer "<pwd>..</pwd><name>..</name>" (CP932, cut, zero-padded).
void Ango_NamePwd_Add(std::string& bytes, const std::string& name, const std::string& key,
                      const std::string& password);
// From a source file (name = its file name) / from bytes, written to `target`.
// 0, -1 after an abandoned error or when the source is missing.
int Ango_NamePwd_Add_File(const std::string& source, const std::string& target, const std::string& key,
                          const std::string& password);
int Ango_NamePwd_Add_Mem(const std::string& bytes, const std::string& name, const std::string& target,
                         const std::string& key, const std::string& password);

} // namespace trv
