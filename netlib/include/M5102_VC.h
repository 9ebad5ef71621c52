#pragma once
/* libM5102_VC: HTTP client, host name and address, free disk space, desktop
 * shortcuts and a file digest.
 *
 * Conventions of every export:
 *  - Texts are NUL-terminated; paths are as the file system spells them.
 *  - Every buffer is allocated and owned by the caller; the library keeps no
 *    pointer after it returns and allocates nothing that the caller frees.
 *  - Results are 32-bit integers; no C++ exception leaves the library.
 *  - Each call opens and closes its own connections; nothing survives a call
 *    apart from the message handler below.
 *
 * HTTP: every request carries the user agent
 * "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 4.0)", goes through the
 * proxy named by the environment (http_proxy, https_proxy, no_proxy) and
 * reads in chunks of 1024 bytes. "https://" is fetched over TLS with the
 * server's certificate verified against the system store, or against the CA
 * file named by the installation setting HTTP_CA_FILE. Response buffers
 * receive at most size - 1 bytes and a NUL; on failure they are not written.
 *
 * Redirects (at most 10) are followed only to http and https, and never back
 * to plain http once a request has gone over https (loopback included). A
 * post is sent again to the new address only for 307 and 308 and only when
 * it is the same server (or the same host moving from http to https); 301,
 * 302 and 303 go on as a GET without the body. A redirect refused by these
 * rules fails the call (WWW_GET and WWW_FILE: -1, the posts: -4) and reports
 * its reason and address as a message (see Messages below). */
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Fetches `url` (http, https or ftp) into `buf`. Result: 0 when the URL was
 * opened (a server's error page counts: its text is returned); -1 when it
 * could not be opened. */
int32_t WWW_GET(const char* url, char* buf, int32_t size);

/* Downloads `url` into the file `path`, replacing it. A download shorter than
 * `min_len` bytes, an interrupted one or an HTTP error status leaves no file
 * at `path`. Result: 0 when the URL was opened (check that the file exists);
 * -1 when it could not be opened (the file is then untouched). */
int32_t WWW_FILE(const char* url, const char* path, int32_t min_len);

/* Posts the form text `body` (application/x-www-form-urlencoded, without its
 * NUL) to `url` and reads the answer into `buf`. The request path is the
 * URL's path with its escapes decoded, followed by its query as written.
 * Result: 0; -1 no client; -2 no connection (the URL cannot be taken apart,
 * or is not http/https); -3 no request; -4 sending failed. */
int32_t WWW_POST(const char* url, const char* body, char* buf, int32_t size);

/* As WWW_POST with `len` bytes of a multipart/form-data body whose boundary
 * is "---------------------------7d3b2311d05aa". */
int32_t WWW_POST_MULTI(const char* url, const unsigned char* body, int32_t len, char* buf, int32_t size);

/* The machine's host name into `buf` (16 bytes). Result: 1; -1 when it cannot
 * be read or has 16 characters or more. */
int32_t WWW_HOST(char* buf);

/* The host name's first IPv4 address as dotted decimal text into `buf` (16
 * bytes). Result: 1; -1 on failure, and `buf` then holds "0.0.0.0". */
int32_t WWW_IP(char* buf);

/* Free bytes of the volume holding `path`, divided by 1000000. Result: that
 * number (saturated at 2147483647); -1 when the volume cannot be queried. */
int32_t DISK_FREE(const char* path);

/* Writes a desktop entry (a ".desktop" file; a ".lnk" name gets ".desktop"
 * instead) at `link_path` that starts `target` with `args`; the entry is
 * executable (0755), as launchers require. `show` (a window state) has no
 * meaning for a desktop entry and is ignored. The folder must exist.
 * Result: always 0; a failure reports the message "ショートカット作成エラー"
 * (see Messages below). */
int32_t CreateShortCut(const char* link_path, const char* target, const char* args, int32_t show);

/* MD5 of a file as 32 lower-case hexadecimal digits and a NUL (`out`: 33 bytes).
 * Result: 0; -1 when the file cannot be opened or read (`out` unchanged). */
int32_t MD5(char* out, const char* path);

/* ---- Messages -------------------------------------------------------------
 * CreateShortCut tells the user when it fails ("ショートカット作成エラー");
 * the HTTP calls tell why they refused a redirect (title "HTTP", a warning).
 * The library shows nothing itself: it hands each message to the handler the
 * host registered, or, when none is registered, writes "<title>: <text>" and
 * a line feed to standard error.
 *
 * The handler receives the message text and its title (UTF-8, NUL-terminated,
 * owned by the library and valid only during the call: copy what you keep),
 * its kind (one of M5102_VC_MSG_*) and the `user` pointer given at
 * registration, which the library never dereferences. A message has a single
 * OK button: the library needs no answer. The handler must return normally
 * (no C++ exception, no longjmp) and may call the library again, this
 * function included.
 *
 * Threading: the handler runs on the thread of the call that reports, at the
 * moment it reports; if the host calls the library from several threads, the
 * handler may run on several at once. Registering is safe at any time from
 * any thread; a call already under way on another thread may still deliver
 * its message to the handler that was registered when it began to report.
 * Keep `user` (and the code of `fn`) valid until another handler is
 * registered and such calls have returned, or until the library is unloaded. */

#define M5102_VC_MSG_PLAIN 0
#define M5102_VC_MSG_INFO 1
#define M5102_VC_MSG_WARNING 3
#define M5102_VC_MSG_ERROR 4

typedef void (*M5102_VC_message_fn)(const char* text, const char* title, int32_t kind, void* user);

/* Registers `fn` with `user`; fn = NULL restores standard error. Result: 0. */
int32_t M5102_VC_SetMessageHandler(M5102_VC_message_fn fn, void* user);

#ifdef __cplusplus
}
#endif
