#pragma once
// Whole-file readers and writers of the suite: text, lines, bytes, 32-bit
// integers, fixed-length records, counters, key-value files. Each member runs
// its steps in the Retry/Ignore/Abort frame and writes its own name into the
// error log. Texts are UTF-8 inside and CP932 in the files; lines end CR LF.
//
// Whole-file saves replace the file in one step (a temporary beside it, then
// rename): after a crash the old file or the new one is there, never half of
// one. Saving an empty text, line array or byte array deletes the file.
// Record and counter files are locked against other writers for one call.
#include "shared/runtime/error_report.h"

#include <cstdint>
#include <string>
#include <vector>

namespace trv {

// Whole file as one text. Mode 1 converts from CP932; any other mode keeps the
// raw bytes. 0, or the error number after an abandoned error.
int FileLoad_Buf(std::string& text, const std::string& path, int mode = 1);
// Whole file from one text (CP932, no line end added); "" deletes the file. 0 or the error number.
int FileSave_BUF(const std::string& text, const std::string& path);
// Lines of a text file (CR LF or LF); a last empty line is dropped when there
// are at least two. A missing or empty file leaves `lines` and `count` as they
// were. Returns the count (the mail sender's form keeps the last empty line).
int FileLoad_Line(std::vector<std::string>& lines, const std::string& path, int& count);
// Each line followed by CR LF; an empty array deletes the file. 0 or the error number.
int FileSave_Line(const std::vector<std::string>& lines, const std::string& path);
// The text of a text box: whole file, converted. 0.
int FileLoad_TBox(std::string& box_text, const std::string& path);
int FileSave_TBox(const std::string& box_text, const std::string& path);
// Items of a list box, one a line.
int FileSave_ListBox(const std::vector<std::string>& items, const std::string& path);
// Whole file as bytes: the count, 0 when missing or empty, minus the error number after an abandoned error.
int FileLoad_Byte(std::string& bytes, const std::string& path);
// Whole file from bytes; no bytes delete the file. 0, -1 after an abandoned error.
int FileSave_Byte(const std::string& bytes, const std::string& path);
// 32-bit little-endian integers; a trailing partial integer is not read.
int FileLoad_Long(std::vector<std::int32_t>& values, const std::string& path);
int FileSave_Long(const std::vector<std::int32_t>& values, const std::string& path);

// Record n (from 1) of `length` bytes: its text up to the first NUL; "" beyond the end.
[[nodiscard]] std::string FileLoad_Rec(const std::string& path, int n, int length);
// Writes record n (cut or zero-padded to `length` CP932 bytes). With append > 0
// the record goes after the last one; a record beyond the end sets append to 1.
// Returns the record number written, 0 for an empty path or after an abandoned error.
int FileSave_Rec(const std::string& path, const std::string& text, int n, int length, int& append);
// Removes record n, moving the following ones up; deleting the only record deletes the file. 0.
int FileSave_Rec_Del(const std::string& path, int n, int length);

// Appends the text as a line unless a line of the file already equals it. 0 or the error number.
int FileSave_Add(const std::string& text, const std::string& path);
// Appends the number as a line as a number is printed to a file: a space for the sign of
// a positive number and one after it (" 5 ", "-5 "). 0 or the error number.
int FileSave_Add_Num(long long number, const std::string& path);

// Key-value file: "key<>value" lines, CR LF inside a value written as "<>".
int FileSave_KeyLine(const std::vector<std::string>& keys, const std::vector<std::string>& values,
                     const std::string& path);
// Fills keys and values (sized by the caller) from a key-value file; each value
// line comes back followed by CR LF. 0.
int FileLoad_KeyLine(std::vector<std::string>& keys, std::vector<std::string>& values, const std::string& path);

// Copies the source to `target` or, when it is empty, to the backup name
// "<folder>/<name>[_YYYYMMDD].BK" (dated = 1). The target path, "" when the source is missing.
std::string File_BackUp(const std::string& source, std::string& target, int dated);
// The text of an HTML file without tags, entities replaced. 0; -1 with
// message "ファイルが存在しない" when the file is missing or empty.
int FileLoad_Html2Text(std::string& text, const std::string& path, std::string& message);

// Mirror-aware forms. No mirror drive is ever set on Linux, so they are the plain members.
int MIR_FileLoad_Buf(std::string& text, const std::string& path);
int MIR_FileLoad_Byte(std::string& bytes, const std::string& path);
int MIR_FileSave_Buf(const std::string& text, const std::string& path);
int MIR_FileSave_Byte(const std::string& bytes, const std::string& path);
// Counter files (one 32-bit integer): add `step` and return the new value; a
// new file starts from 0. Locked for the call, so concurrent callers lose no count.
int MIR_ID_GETUP(const std::string& path, int step);
int MIR_ID_GETUP2(const std::string& path, int step);
// Writes the value into the counter file and returns it.
int MIR_ID_GETUP2PUT(const std::string& path, int value);

// Building blocks of the members above, for the enciphered members.
// Saves `bytes` as the whole file under the frame with log name `where`.
// `clear_readonly`: a read-only file is replaced (else error 75). 0 or the error number.
int Rec_Save_Whole(const std::string& where, const std::string& path, const std::string& bytes, bool clear_readonly,
                   On70 on70);
// Loads the whole file: 1 with `bytes` filled, 0 when missing or empty, -error after an abandoned error
// (with `ignore_gives_up`, an Ignore answer gives up as well).
int Rec_Load_Whole(const std::string& where, const std::string& path, std::string& bytes,
                   bool ignore_gives_up = false);

} // namespace trv
