#include "page_convert.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <vector>

#include "mh_coder.h"
#include "packbits.h"
#include "tiff_read.h"
#include "tiff_write.h"

namespace trv::fax {

namespace {

constexpr int32_t kCodeBadFile = 2;
constexpr int32_t kCodeReopen = 4;
constexpr int32_t kCodeNotPackBits = 18;
constexpr size_t kReduceInMax = 1024; // bytes of a 400-dpi row taken for halving

// How a page's rows become output lines. A 400-dpi page is halved across in
// every mode, and its rows are joined so that the Y resolution recorded for
// the page is the one its lines really have: two 400-dpi rows make a 200-dpi
// line, four make a 100-dpi line.
struct PageJob {
    PageLayout layout;
    uint32_t yres;         // recorded in the page directory
    bool halve_across;     // every pair of neighbouring dots becomes one
    uint32_t join;         // input rows OR-ed into each output line
    bool double_lines;     // each row written twice (100-dpi page at 200 dpi)
};

PageJob ChooseWriter(int32_t mode, uint32_t xres, uint32_t yres) {
    const bool x400 = xres == 400;
    switch (mode) {
    case 0: return {PageLayout::kPackBits, 200, x400, x400 ? 2u : 1u, false};
    case 1: return {PageLayout::kModifiedHuffman, 200, x400, x400 ? 2u : 1u, false};
    case 2: return {PageLayout::kPackBits, 100, x400, x400 ? 4u : 2u, false};
    case 3: return {PageLayout::kModifiedHuffman, 100, x400, x400 ? 4u : 2u, false};
    default: return {PageLayout::kPackBits, 200, x400, x400 ? 2u : 1u, !x400 && yres == 100};
    }
}

// Every pair of neighbouring dots of `in` (n bytes) becomes one dot, black
// when either is; `out` receives (n + 1) / 2 bytes.
void HalveAcross(const uint8_t* in, size_t n, uint8_t* out) {
    static const auto kNibble = [] {
        // Byte -> its four dot pairs as four bits (high pair first).
        std::array<uint8_t, 256> t{};
        for (unsigned b = 0; b < 256; ++b)
            t[b] = uint8_t(((b & 0xC0) ? 8 : 0) | ((b & 0x30) ? 4 : 0) | ((b & 0x0C) ? 2 : 0) | ((b & 0x03) ? 1 : 0));
        return t;
    }();
    for (size_t j = 0; 2 * j < n; ++j) {
        const uint8_t hi = kNibble[in[2 * j]];
        const uint8_t lo = 2 * j + 1 < n ? kNibble[in[2 * j + 1]] : 0;
        out[j] = uint8_t((hi << 4) | lo);
    }
}

class PageWriter {
public:
    PageWriter(FaxState& s, const WidthClass& wc, size_t row_bytes) : s_(s), wc_(wc), r_(row_bytes) {}

    void Write(const PageJob& job, uint32_t rows) {
        const std::tm now = Fax_Now();
        Diag("%d 月 %d 日 %d 時 %d 分 %d 秒\n", now.tm_mon + 1, now.tm_mday, now.tm_hour, now.tm_min, now.tm_sec);
        // Rows that do not fill a last join make one more line, and it is
        // counted, so the directory matches the strip.
        const uint32_t lines = job.double_lines ? 2 * rows : (rows + job.join - 1) / job.join;
        mh_ = job.layout == PageLayout::kModifiedHuffman;
        const PageBlock block = Tiff_BeginPage(s_, job.layout, job.yres, lines);
        if (mh_) coder_.BeginPage();
        if (job.double_lines) {
            for (uint32_t r = 0; r < rows; ++r) {
                const size_t n = PackBits_Encode(TakeRow(r, line_), wc_.bytes, area_);
                Tiff_StripWrite(s_, area_, n);
                Tiff_StripWrite(s_, area_, n);
            }
        } else if (job.join == 1 && !job.halve_across) {
            // A row at least a line wide is coded where it lies.
            for (uint32_t r = 0; r < rows; ++r) Emit(r_ >= wc_.bytes ? Row(r) : TakeRow(r, line_));
        } else {
            auto take = [&](uint32_t r, uint8_t* line) {
                return job.halve_across ? TakeHalvedRow(r, line) : TakeRow(r, line);
            };
            for (uint32_t first = 0; first < rows; first += job.join) {
                take(first, line_);
                for (uint32_t r = first + 1; r < rows && r < first + job.join; ++r) Or(line_, take(r, other_));
                Emit(line_);
            }
        }
        if (mh_) {
            const size_t n = coder_.EndPage(area_);
            Tiff_StripWrite(s_, area_, n);
        }
        Tiff_EndPage(s_, block);
    }

private:
    const uint8_t* Row(uint32_t r) const { return s_.page_buffer.get() + size_t(r) * r_; }

    // Row r in a white line buffer: a shorter row is padded, a longer one cut.
    uint8_t* TakeRow(uint32_t r, uint8_t* line) const {
        std::memset(line, 0, kLineMax);
        std::memcpy(line, Row(r), std::min(r_, kLineMax));
        return line;
    }

    uint8_t* TakeHalvedRow(uint32_t r, uint8_t* line) const {
        uint8_t halved[kReduceInMax / 2];
        const size_t n = std::min(r_, kReduceInMax);
        HalveAcross(Row(r), n, halved);
        std::memset(line, 0, kLineMax);
        std::memcpy(line, halved, std::min((n + 1) / 2, kLineMax));
        return line;
    }

    static void Or(uint8_t* into, const uint8_t* from) {
        for (size_t i = 0; i < kLineMax; ++i) into[i] |= from[i];
    }

    void Emit(const uint8_t* line) {
        const size_t n = mh_ ? coder_.CodeLine(line, wc_.dots, area_) : PackBits_Encode(line, wc_.bytes, area_);
        Tiff_StripWrite(s_, area_, n);
    }

    FaxState& s_;
    WidthClass wc_;
    size_t r_;
    bool mh_ = false;
    MhCoder coder_;
    uint8_t line_[kLineMax];
    uint8_t other_[kLineMax];
    uint8_t area_[MhCoder::kLineArea];
};

} // namespace

WidthClass Fax_WidthClassOf(int index) {
    static const WidthClass kClasses[3] = {{0, 1728, 216}, {1, 2048, 256}, {2, 2432, 304}};
    return kClasses[index >= 0 && index <= 2 ? index : 0];
}

WidthClass Fax_WidthClass(uint32_t xres, uint32_t width) {
    const bool fine = xres == 200;
    if (width == (fine ? 2048u : 4096u)) return Fax_WidthClassOf(1);
    if (width > (fine ? 2300u : 4600u)) return Fax_WidthClassOf(2);
    return Fax_WidthClassOf(0);
}

size_t Fax_PageBufferSize(uint32_t xres) { return (xres == 400 ? 4 : 2) * kLineMax * kBufferRows; }

uint32_t Fax_ConvertPages(FaxState& s, const char* in, int32_t mode) {
    FaxFile f;
    if (!f.OpenRead(in)) {
        s.result = kCodeReopen;
        Diag("Can't open %s\n", in);
        return 0;
    }
    Tiff_NewFile(s);
    s.out_pending.reserve(1 << 17);

    // Rows of the first page's width; the page buffer bounds how many are taken.
    const size_t r = std::max<size_t>(1, (size_t(s.width) + 7) / 8);
    const uint32_t rows = uint32_t(std::min<uint64_t>({s.length, s.page_capacity / r, kMaxRows}));
    const WidthClass wc = Fax_WidthClassOf(s.width_class);
    PageWriter writer(s, wc, r);
    std::vector<uint8_t> scratch;

    uint32_t off = 0, written = 0;
    (void)Tiff_ReadHeader(f, off);
    TiffChain chain;
    while (chain.FirstVisit(off)) {
        std::memset(s.page_buffer.get(), 0, size_t(rows) * r);
        ++s.page_cnt;
        Diag("page_cnt :%d\n", s.page_cnt);
        PageDir page;
        // A page that is not all in the file (a cut-off download or copy) is
        // not converted with white where its data is missing: the conversion
        // fails there and keeps the pages before it.
        if (!Tiff_ReadPageDir(f, off, page)) {
            s.result = kCodeBadFile;
            break;
        }
        if (page.compression != kCompressionPackBits) {
            s.result = kCodeNotPackBits;
            std::printf(" TAG_ID = %d,Value = %ld\n", int(kTagCompression), long(page.compression));
            std::fflush(stdout);
            Diag("Not packbits %s\n", "");
            break;
        }
        if (!page.in_file) {
            s.result = kCodeBadFile;
            break;
        }
        off = page.next;
        (void)Tiff_DecodePage(f, page, s.page_buffer.get(), s.page_capacity, scratch);
        if (page.photometric == 1) {
            uint8_t* p = s.page_buffer.get();
            for (size_t i = 0, n = size_t(rows) * r; i < n; ++i) p[i] = uint8_t(~p[i]);
        }
        writer.Write(ChooseWriter(mode, page.xres, page.yres), rows);
        ++written;
    }
    return written;
}

} // namespace trv::fax
