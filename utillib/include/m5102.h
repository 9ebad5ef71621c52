#pragma once
/* libm5102: Base64, MD5, built-in web items, a multipart upload parser, byte
 * transfer on standard input and output, and file time stamps as text.
 *
 * Conventions of every export:
 *  - Texts are NUL-terminated and in the system code page (CP932); paths are
 *    as the file system spells them (UTF-8 on Linux).
 *  - Every buffer is allocated and owned by the caller; the library keeps no
 *    pointer after it returns and allocates nothing that the caller frees.
 *  - Results are 32-bit integers; no C++ exception leaves the library.
 *  - "Letter form": every byte as two lower-case letters, 'a' + high four bits
 *    then 'a' + low four bits; a NUL ends the text.
 *  - The library keeps no state between calls, apart from the message
 *    handler below. */
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Base64 -------------------------------------------------------------
 * Standard alphabet (RFC 4648, pad "=") and the "b" variant ("*" for 62, "-"
 * for 63, pad "."). No line breaks are written or skipped. */

/* Writes 4 * ceil(n / 3) characters to `out` (not terminated). Result: 0. */
int32_t base64_encode(char* out, const unsigned char* in, int32_t n);
int32_t base64b_encode(char* out, const unsigned char* in, int32_t n);

/* Decodes n characters of `in`, which is MODIFIED: every character before the
 * first pad character is replaced by its 6-bit value (others stay). `out`
 * receives whole groups: it must hold 3 * ceil(m / 4) bytes, m being the
 * number of characters before the first pad (3 * ceil(n / 4) always does).
 * Characters outside the alphabet are decoded as if they were values.
 * Result: the number of decoded bytes, (m / 4) * 3 + ((m % 4) + 1) / 2. */
int32_t base64_decode(unsigned char* out, unsigned char* in, int32_t n);
int32_t base64b_decode(unsigned char* out, unsigned char* in, int32_t n);

/* ---- MD5 (RFC 1321) -----------------------------------------------------
 * `out` holds at least 33 bytes: 32 lower-case hexadecimal digits and a NUL. */

/* Digest of a file. Result: 0; -1 when the file cannot be opened or read
 * (then `out` is left as it was). */
int32_t MD5(char* out, const char* path);
/* Digest of n bytes (n = 0: the digest of nothing). Result: 0; -1 for n < 0. */
int32_t MD5_STR(char* out, const unsigned char* data, int32_t n);

/* ---- Built-in web items (pictures and script texts) -------------------- */

/* Size in bytes of the item `name` (exact, case-sensitive, e.g. "/plus");
 * 0 for a name not in the table. */
int32_t m5102_GetSize(const char* name);
/* Writes the first `count` bytes of the item (at most its size) to `out` in
 * letter form: `out` holds 2 * count + 1 bytes. Result: the item's size; 0 for
 * a name not in the table (then `out` is untouched). */
int32_t m5102_GetDataX2(char* out, const char* name, int32_t count);

/* ---- Upload parser and file writer ------------------------------------ */

/* Takes an uploaded multipart/form-data body apart and saves the part named
 * "file" as <prefix><extension>.
 *   prefix        output path prefix (folder and base name)
 *   body_len      body length in bytes (the letters hold 2 * body_len)
 *   header_len    in: capacity of header_buf; out: length of the part header
 *   header_buf    receives as much of the header as fits, NUL-terminated when
 *                 there is room
 *   name_out      receives the file name's text from its last "." to the end
 *                 of its header line (a closing quote included), or "0" when
 *                 the name has no "."; at most 255 bytes and a NUL
 *                 (`name_out` holds 256 bytes)
 *   body_letters  the body in letter form
 * Result: 0 saved; 1 out of memory; 2 nothing to save; 3 output file cannot
 * be created. */
int32_t f_Multipart_K3168(const char* prefix, int32_t body_len, int32_t* header_len, char* header_buf,
                          char* name_out, const char* letters);

/* Saves bytes start .. start + length - 1 of a block (never past block_size)
 * as the file `path`, replacing it. Result: 0 saved; 1 out of memory;
 * 2 empty length (or a negative start); 3 file cannot be created. */
int32_t m5102_FileSave(const char* path, int32_t start, int32_t length, int32_t block_size,
                       const char* letters);

/* ---- Standard input and output (raw bytes) ----------------------------- */

/* Reads `count` bytes from standard input into `out` in letter form (`out`
 * holds 2 * count + 1 bytes). Result: 0; 1 out of memory; 3 input ended
 * early (the missing bytes are written as zero bytes). */
int32_t std_readX2(char* out, int32_t count);
/* Writes `count` bytes given in letter form to standard output.
 * Result: 0 all written; 3 short write; 1 out of memory. */
int32_t std_writeX2(const char* letters, int32_t count);

/* ---- Small helpers ------------------------------------------------------ */

/* Total physical memory in bytes, saturated at 2147483647. */
int32_t mem(void);
/* (a AND 255) AND (b AND 255). */
int32_t ByteCompare(int32_t a, int32_t b);

/* ---- File times ----------------------------------------------------------
 * Date texts "yyyy/mm/dd" (out: 11 bytes), time texts "HH:MM:SS" (out: 9
 * bytes), local time. The "DOS form" keeps even seconds and the years 1980 to
 * 2107. Creation times cannot be set on Linux: only the last-write (and, where
 * named, last-access) times change. */

/* Last-write time to the second. Result: 0; 1 when the file cannot be opened for reading. */
int32_t strGetFileTime(const char* path, char* date_out, char* time_out);
/* Sets the last-write time (seconds kept), last access unchanged.
 * Result: 0; 1 when the file cannot be opened for writing or the texts are no valid time. */
int32_t strSetFileTime(const char* path, const char* date, const char* time);
/* Last-write time in the DOS form (a time outside 1980-2107 reads as the
 * nearest it can hold). Result: 0; -1 when the file cannot be opened, after
 * the message "File Open Error" titled with the path (see Messages below). */
int32_t File_DateTime_Get(const char* path, char* date_out, char* time_out);
/* As File_DateTime_Get, but the file need not be openable, and nothing is shown. */
int32_t File_DateTime_Get_(const char* path, char* date_out, char* time_out);
/* Sets the last-write and last-access times in the DOS form. Result: 0; -1
 * when the file cannot be opened for reading and writing, or the texts are
 * no valid time of 1980-2107. */
int32_t File_DateTime_Set(const char* path, const char* date, const char* time);
/* Sets the last-access and last-write times to now. Result: 0; -1 on failure. */
int32_t file_now(const char* path);

/* ---- Messages -------------------------------------------------------------
 * A few calls tell the user about a failure (File_DateTime_Get: "File Open
 * Error"). The library shows nothing itself: it hands each message to the
 * handler the host registered, or, when none is registered, writes
 * "<title>: <text>" and a line feed to standard error.
 *
 * The handler receives the message text and its title (UTF-8, NUL-terminated,
 * owned by the library and valid only during the call: copy what you keep),
 * its kind (one of M5102_MSG_*) and the `user` pointer given at registration,
 * which the library never dereferences. A message has a single OK button: the
 * library needs no answer. The handler must return normally (no C++
 * exception, no longjmp) and may call the library again, this function
 * included.
 *
 * Threading: the handler runs on the thread of the call that reports, at the
 * moment it reports; if the host calls the library from several threads, the
 * handler may run on several at once. Registering is safe at any time from
 * any thread; a call already under way on another thread may still deliver
 * its message to the handler that was registered when it began to report.
 * Keep `user` (and the code of `fn`) valid until another handler is
 * registered and such calls have returned, or until the library is unloaded. */

#define M5102_MSG_PLAIN 0
#define M5102_MSG_INFO 1
#define M5102_MSG_WARNING 3
#define M5102_MSG_ERROR 4

typedef void (*m5102_message_fn)(const char* text, const char* title, int32_t kind, void* user);

/* Registers `fn` with `user`; fn = NULL restores standard error. Result: 0. */
int32_t m5102_SetMessageHandler(m5102_message_fn fn, void* user);

#ifdef __cplusplus
}
#endif
