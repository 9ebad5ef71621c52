// The six exports of libm5133. Each runs its steps on the library's state and
// turns every outcome, including an exception, into its documented result: no
// exception crosses into the caller.
#include "m5133.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

#include "fax_state.h"
#include "file_compress.h"
#include "file_copy.h"
#include "page_convert.h"
#include "tiff_append.h"
#include "tiff_read.h"

using namespace trv::fax;

namespace {

constexpr int32_t kCodeCannotOpen = 4;

bool IsFile(const char* path) {
    struct stat st{};
    return path && *path && ::stat(path, &st) == 0 && S_ISREG(st.st_mode);
}

bool SameFile(const char* a, const char* b) {
    struct stat sa{}, sb{};
    return ::stat(a, &sa) == 0 && ::stat(b, &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

void ResetPositions(FaxState& s) {
    s.page_cnt = 0;
    s.write_pos = 0;
    s.link_pos = 0;
}

int32_t Convert(const char* in, const char* out, int32_t mode) {
    FaxState& s = State();
    if (!IsFile(in)) return s.result = M5133_CNV_NO_INPUT;
    ResetPositions(s);
    s.result = 0;
    FirstPage first;
    switch (Tiff_Probe(in, first)) {
    case ProbeResult::kOk: break;
    case ProbeResult::kCannotOpen:
        Diag("Can't open %s\n", in);
        return s.result = M5133_CNV_BAD_FILE;
    case ProbeResult::kNoDirectory: return s.result = M5133_CNV_BAD_FILE;
    }
    s.width = first.width;
    s.length = first.length;
    s.xres = first.xres;
    s.width_class = Fax_WidthClass(first.xres, first.width).index;
    if (first.compression != kCompressionPackBits) return s.result = M5133_CNV_NOT_PACKBITS;
    // Every page is taken at the first page's size: without a row of it in the
    // page buffer there would be pages of no lines, which no reader opens.
    if (first.width == 0 || first.length == 0 || (uint64_t(first.width) + 7) / 8 > Fax_PageBufferSize(first.xres))
        return s.result = M5133_CNV_BAD_FILE;
    // The output replaces an existing file of its name, which must not be the input.
    if (!out || !*out || SameFile(in, out)) {
        Diag("MH Output _fopen error : %s\n", out ? out : "");
        return s.result = M5133_CNV_BAD_FILE;
    }

    s.page_capacity = Fax_PageBufferSize(first.xres);
    s.page_buffer.reset(new (std::nothrow) uint8_t[s.page_capacity]);
    if (!s.page_buffer) return s.result = M5133_CNV_NO_MEMORY;

    ::unlink(out);
    if (!s.out.Create(out)) {
        s.page_buffer.reset();
        Diag("MH Output _fopen error : %s\n", out);
        return s.result = M5133_CNV_BAD_FILE;
    }
    const uint32_t written = Fax_ConvertPages(s, in, mode);
    s.out.Close();
    s.page_buffer.reset();
    s.out_pending = {};
    if (written == 0) ::unlink(out); // a header alone is no TIFF a reader opens
    return s.result;
}

int32_t Add(const char* target, const char* source) {
    FaxState& s = State();
    FaxFile src;
    if (!src.OpenRead(source)) {
        s.result = kCodeCannotOpen;
        Diag("Can't open %s\n", source ? source : "");
        return M5133_ADD_NO_SOURCE;
    }
    FaxFile dst;
    if (!dst.OpenReadWrite(target) || dst.Size() == 0) {
        // No target yet (or an empty one): the source becomes the target.
        s.result = kCodeCannotOpen;
        Diag("Can't open %s\n", target ? target : "");
        dst.Close();
        src.Close();
        return File_CopyWithTime(source, target) ? M5133_ADD_TARGET_COPIED : M5133_ADD_WRITE_FAILED;
    }
    // Appending a file to itself works too: the source's pages are all read
    // before the first one is written.
    switch (Tiff_AppendPages(dst, src)) {
    case AppendResult::kOk: return M5133_ADD_OK;
    case AppendResult::kBadTarget:
    case AppendResult::kBadSource: return M5133_ADD_BAD_FORMAT;
    case AppendResult::kWriteFailed: return M5133_ADD_WRITE_FAILED;
    }
    return M5133_ADD_WRITE_FAILED;
}

int32_t Pages(const char* path) {
    FaxFile f;
    if (!f.OpenRead(path)) {
        State().result = kCodeCannotOpen;
        Diag("Can't open %s\n", path ? path : "");
        return -1;
    }
    f.Close();
    return Tiff_CountPages(path);
}

int32_t CompType(const char* path) {
    FaxState& s = State();
    ResetPositions(s);
    FirstPage first;
    const ProbeResult r = Tiff_Probe(path, first);
    if (r == ProbeResult::kCannotOpen) {
        s.result = kCodeCannotOpen;
        Diag("Can't open %s\n", path ? path : "");
    }
    return r == ProbeResult::kOk ? int32_t(first.compression) : 1;
}

} // namespace

extern "C" {

int32_t fax_cnv_vb(const char* in, const char* out, int32_t mode) {
    try {
        return Convert(in, out, mode);
    } catch (...) {
        FaxState& s = State();
        s.out.Close();
        s.page_buffer.reset();
        return s.result = M5133_CNV_NO_MEMORY;
    }
}

int32_t fax_add_vb(const char* target, const char* source) {
    try {
        return Add(target, source);
    } catch (...) {
        return M5133_ADD_WRITE_FAILED;
    }
}

int32_t fax_pages_vb(const char* path) {
    try {
        return Pages(path);
    } catch (...) {
        return -1;
    }
}

int32_t fax_comptype_vb(const char* path) {
    try {
        return CompType(path);
    } catch (...) {
        return 1;
    }
}

int32_t file_comp_vb(const char* src, const char* dst) {
    try {
        return File_Compress(src, dst);
    } catch (...) {
        return -1;
    }
}

int32_t file_uncomp_vb(const char* src, const char* dst) {
    try {
        return File_Restore(src, dst);
    } catch (...) {
        return -1;
    }
}

} // extern "C"
