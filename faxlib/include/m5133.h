#pragma once
/*
 * libm5133: bilevel fax pages in TIFF files, and whole-file compression.
 *
 * Every path is a NUL-terminated file-system path (UTF-8, "/" separators).
 * The library never allocates memory that the caller must free, and it keeps
 * no pointer to a caller's string after a call returns.
 *
 * The library keeps its conversion state in process-wide variables: it is not
 * reentrant. A host runs the calls one at a time, from one thread.
 *
 * Loading by name from the programs:
 *     auto add = trv::Lib_Func<M5133_ADD_FN>(trv::kLibFax, "fax_add_vb");
 */
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(__GNUC__)
#define M5133_EXPORT __attribute__((visibility("default")))
#else
#define M5133_EXPORT
#endif

/* Result codes of fax_cnv_vb. */
enum {
    M5133_CNV_OK = 0,             /* every page converted */
    M5133_CNV_NO_INPUT = 1,       /* input path empty or no such file; no output made */
    M5133_CNV_BAD_FILE = 2,       /* no output made: the input is unreadable or not a
                                     little-endian TIFF with a first directory; its first
                                     page is 0 rows long, 0 dots wide or wider than one
                                     page-buffer row (24,320,000 dots, 48,640,000 at 400
                                     dpi); or the output cannot be created.
                                     Or a page's directory or strips lie partly outside
                                     the file (it was cut short): the conversion stops
                                     there, the output holds the pages before it as a
                                     complete TIFF (none: no output is left) */
    M5133_CNV_NOT_PACKBITS = 3,   /* first page's Compression is not 32773; no output made */
    M5133_CNV_REOPEN = 4,         /* input could not be opened again for the page pass */
    M5133_CNV_NO_MEMORY = 8,      /* page buffer could not be allocated */
    M5133_CNV_LATER_PAGE = 18,    /* a later page is not PackBits: the output holds the
                                     pages before it, as a complete TIFF */
    M5133_CNV_WRITE_FAILED = 21   /* a write to the output failed (conversion went on) */
};

/* Output modes of fax_cnv_vb. */
enum {
    M5133_MODE_PACKBITS = 0,      /* PackBits, 200x200 */
    M5133_MODE_MH = 1,            /* Modified Huffman (T.4 1-D), 200x200 */
    M5133_MODE_PACKBITS_LOW = 2,  /* PackBits, 200x100: two input lines become one */
    M5133_MODE_MH_LOW = 3         /* Modified Huffman, 200x100 */
    /* any other value: PackBits 200x200, a Y=100 input page has every line doubled.
     * In every mode a page whose X resolution is 400 is halved across (two
     * neighbouring dots become one, black when either is) and its rows are
     * joined, black winning: two rows per line at 200 dpi, four at 100 dpi. */
};

/* Results of fax_add_vb. */
enum {
    M5133_ADD_OK = 0,             /* source pages appended to the target */
    M5133_ADD_TARGET_COPIED = -1, /* target could not be opened: the source was copied to
                                     the target path instead (how a join begins) */
    M5133_ADD_NO_SOURCE = -2,     /* source could not be opened; target unchanged */
    M5133_ADD_BAD_FORMAT = -3,    /* target or source is not a little-endian TIFF, or its
                                     directories or strips lie outside the file, or the
                                     target's directories overlap; target unchanged */
    M5133_ADD_WRITE_FAILED = -4   /* the target could not be written; it is left as it was
                                     (a failed first copy leaves no target) */
};

/* Converts every page of the PackBits TIFF `in` into a new TIFF `out` (replaced
 * when it exists) in `mode`. Returns an M5133_CNV_* code. */
M5133_EXPORT int32_t fax_cnv_vb(const char* in, const char* out, int32_t mode);

/* Appends every page of TIFF `source` to the end of TIFF `target`. An empty or
 * missing target becomes a copy of the source. Returns an M5133_ADD_* result. */
M5133_EXPORT int32_t fax_add_vb(const char* target, const char* source);

/* Number of pages (image file directories) of a TIFF; -1 when it cannot be
 * opened, is shorter than 9 bytes or is not a little-endian TIFF. */
M5133_EXPORT int32_t fax_pages_vb(const char* path);

/* Compression value of the first page (1 none, 3 MH, 4 Group 4, 32773 PackBits);
 * 1 when the file cannot be read or has no first directory. */
M5133_EXPORT int32_t fax_comptype_vb(const char* path);

/* Compresses file `src` into `dst` (PackBits stream, then the uncompressed length as
 * 32-bit little-endian). Returns the stream length (> 0); 0 when `src` cannot be
 * opened or is empty (nothing written); -1 no memory for the source (or it is
 * over 1.25 GiB); -2 `src` not read in full; -3 no memory for the output;
 * -4 `dst` could not be written (no partial file is left). */
M5133_EXPORT int32_t file_comp_vb(const char* src, const char* dst);

/* Restores a file made by file_comp_vb. Returns the number of bytes restored;
 * 0 when `src` cannot be opened or is empty; -1 out of memory; -2 `src` shorter
 * than 4 bytes or not read in full; -3 stored length 0 or no memory for it;
 * -4 `dst` could not be written; -5 the stream is damaged (it does not restore
 * to exactly the stored length). On every failure nothing is written. */
M5133_EXPORT int32_t file_uncomp_vb(const char* src, const char* dst);

/* Function types for loading by name. */
typedef int32_t M5133_CNV_FN(const char*, const char*, int32_t);
typedef int32_t M5133_ADD_FN(const char*, const char*);
typedef int32_t M5133_PAGES_FN(const char*);
typedef int32_t M5133_COMPTYPE_FN(const char*);
typedef int32_t M5133_COMP_FN(const char*, const char*);
typedef int32_t M5133_UNCOMP_FN(const char*, const char*);

#ifdef __cplusplus
}
#endif
