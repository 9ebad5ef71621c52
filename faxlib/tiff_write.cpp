/*
 * Writes fax TIFF files: a header, then one block per page holding its directory, out-of-line
 * values and strip. Tiff_BeginPage records where the block goes and which field links to it,
 * writes the directory with a byte count of 0, and places pending strip output just past it.
 * Tiff_StripWrite gathers strip bytes and writes them in 64 KiB pieces. Tiff_EndPage flushes them
 * and writes the directory again in place with the real count. The state's write_pos, link_pos,
 * strip_start and strip_count carry a page across these calls.
 */
#include "tiff_write.h"

#include <cstring>

#include "tiff_read.h"

namespace trv::fax {

namespace {

// Stored in s.result whenever a write fails; writing goes on, and nothing here clears the code.
constexpr uint32_t kCodeWriteFailed = 21;
constexpr size_t kPendingLimit = 1 << 16;

// It takes 19 bytes with its terminator; DocumentName declares 20, and the last byte stays 0 from
// the zeroed block.
constexpr char kPackBitsName[] = "< Packbits Image >";
constexpr char kMhName[] = "TORVAN I-NET MH FAX IMAGE";

// T4Options 0: the coder starts each EOL right after the previous line's last
// bit, without fill bits, so the fill-bits flag (4) would be untrue.
constexpr uint32_t kT4Options = 0;

void Write(FaxState& s, uint32_t at, const void* bytes, size_t n) {
    if (!s.out.WriteAt(at, bytes, n)) s.result = kCodeWriteFailed;
}

void Flush(FaxState& s) {
    if (s.out_pending.empty()) return;
    Write(s, s.out_pending_pos, s.out_pending.data(), s.out_pending.size());
    s.out_pending.clear();
}

struct EntryWriter {
    uint8_t* p;
    void operator()(uint16_t tag, uint16_t type, uint32_t count, uint32_t value) {
        Put16(p, tag);
        Put16(p + 2, type);
        Put32(p + 4, count);
        Put32(p + 8, value); // a SHORT lands in the low half, the high half stays 0
        p += 12;
    }
};

} // namespace

void Tiff_DateTimeText(const std::tm& tm, char out[20]) {
    auto digits = [&](int at, int n, int v) {
        // Negative fields become 0, and a field with more digits than its slot keeps only its low
        // digits.
        unsigned u = unsigned(v < 0 ? 0 : v);
        for (int i = n - 1; i >= 0; --i, u /= 10) out[at + i] = char('0' + u % 10);
    };
    // The 20-byte template ends with the terminator; only the digits are overwritten.
    std::memcpy(out, "0000:00:00 00:00:00", 20);
    digits(0, 4, tm.tm_year + 1900);
    digits(5, 2, tm.tm_mon + 1);
    digits(8, 2, tm.tm_mday);
    digits(11, 2, tm.tm_hour);
    digits(14, 2, tm.tm_min);
    digits(17, 2, tm.tm_sec);
}

void Tiff_NewFile(FaxState& s) {
    const uint8_t header[8] = {'I', 'I', 42, 0, 0, 0, 0, 0};
    Write(s, 0, header, sizeof header);
    s.write_pos = 8;
    // The header's first-directory field at 4 will receive the first page's offset.
    s.link_pos = 4;
}

void Tiff_WritePageDir(FaxState& s, PageLayout layout, uint32_t yres, uint32_t lines) {
    const uint32_t d = s.write_pos;
    const bool mh = layout == PageLayout::kModifiedHuffman;
    const uint32_t block = mh ? kMhBlock : kPackBitsBlock;
    // Width class 1 is 2048 dots, 2 is 2432, and any other value is 1728.
    const uint32_t width = s.width_class == 1 ? 2048 : s.width_class == 2 ? 2432 : 1728;
    const uint32_t page_number = uint32_t(s.page_cnt) & 0xFFFF; // then 0 in the high SHORT

    // Zeroed at the MH size so both layouts fit; PackBits uses only the first 294 bytes. The 21
    // entries fill 2 + 21 * 12 = 254 bytes, the next-directory field takes 254 to 257, and
    // out-of-line values start at 258.
    uint8_t b[kMhBlock] = {};
    Put16(b, 21);
    EntryWriter e{b + 2};
    if (!mh) {
        e(kTagNewSubfileType, kTypeShort, 1, 0);
        e(kTagImageWidth, kTypeShort, 1, width);
        // Read back as a SHORT, only the low 16 bits of lines count.
        e(kTagImageLength, kTypeShort, 1, lines);
        e(kTagBitsPerSample, kTypeShort, 1, 1);
        e(kTagCompression, kTypeShort, 1, kCompressionPackBits);
        e(kTagPhotometric, kTypeShort, 1, 0);
        e(kTagThreshholding, kTypeShort, 1, 1);
        e(kTagFillOrder, kTypeShort, 1, 1);
        e(kTagDocumentName, kTypeAscii, 20, d + 274);
        e(kTagStripOffsets, kTypeLong, 1, s.strip_start);
        e(kTagOrientation, kTypeShort, 1, 1);
        e(kTagSamplesPerPixel, kTypeShort, 1, 1);
        e(kTagRowsPerStrip, kTypeLong, 1, lines);
        e(kTagStripByteCounts, kTypeLong, 1, s.strip_count);
        e(kTagMinSampleValue, kTypeShort, 1, 0);
        e(kTagMaxSampleValue, kTypeShort, 1, 1);
        e(kTagXResolution, kTypeRational, 1, d + 258);
        e(kTagYResolution, kTypeRational, 1, d + 266);
        e(kTagPlanarConfiguration, kTypeShort, 1, 1);
        e(kTagResolutionUnit, kTypeShort, 1, 2);
        e(kTagPageNumber, kTypeShort, 2, page_number);
        // In the PackBits layout, X and Y resolutions sit at 258 and 266 (200 across, yres down),
        // and the name at 274 to 293.
        Put32(b + 258, 200), Put32(b + 262, 1);
        Put32(b + 266, yres), Put32(b + 270, 1);
        std::memcpy(b + 274, kPackBitsName, sizeof kPackBitsName);
    } else {
        e(kTagNewSubfileType, kTypeLong, 1, 2);
        e(kTagImageWidth, kTypeLong, 1, width);
        e(kTagImageLength, kTypeLong, 1, lines);
        e(kTagBitsPerSample, kTypeShort, 1, 1);
        e(kTagCompression, kTypeShort, 1, kCompressionMh);
        e(kTagPhotometric, kTypeShort, 1, 0);
        e(kTagThreshholding, kTypeShort, 1, 1);
        e(kTagFillOrder, kTypeShort, 1, 2);
        e(kTagDocumentName, kTypeAscii, 32, d + 258);
        e(kTagStripOffsets, kTypeLong, 1, s.strip_start);
        e(kTagOrientation, kTypeShort, 1, 1);
        e(kTagSamplesPerPixel, kTypeShort, 1, 1);
        e(kTagRowsPerStrip, kTypeLong, 1, lines);
        e(kTagStripByteCounts, kTypeLong, 1, s.strip_count);
        e(kTagXResolution, kTypeRational, 1, d + 290);
        e(kTagYResolution, kTypeRational, 1, d + 298);
        e(kTagT4Options, kTypeLong, 1, kT4Options);
        e(kTagT6Options, kTypeLong, 1, 0);
        e(kTagResolutionUnit, kTypeShort, 1, 2);
        e(kTagPageNumber, kTypeShort, 2, page_number);
        // In the MH layout, the name sits in a 32-byte field at 258, the resolutions at 290 and
        // 298, and DateTime in a 24-byte field at 306 ending at 330. Fax_Now is called again on
        // each write of the directory.
        e(kTagDateTime, kTypeAscii, 24, d + 306);
        std::memcpy(b + 258, kMhName, sizeof kMhName);
        Put32(b + 290, 200), Put32(b + 294, 1);
        Put32(b + 298, yres), Put32(b + 302, 1);
        char when[20];
        Tiff_DateTimeText(Fax_Now(), when);
        std::memcpy(b + 306, when, sizeof when);
    }
    // Next-directory field at D+254 stays 0: this page ends the chain for now.
    uint8_t link[4];
    // The previous link field, in the header or the last page, is pointed at this block.
    Put32(link, d);
    Write(s, s.link_pos, link, 4);
    Write(s, d, b, block);
    // The new block's next-directory field becomes the link for the next page.
    s.link_pos = d + kNextDirAt;
    s.write_pos = d + block;
}

PageBlock Tiff_BeginPage(FaxState& s, PageLayout layout, uint32_t yres, uint32_t lines) {
    PageBlock p{s.write_pos, s.link_pos, layout, yres, lines};
    // A zero start and count make the first directory declare an empty strip until EndPage writes
    // the real values.
    s.strip_start = 0;
    s.strip_count = 0;
    Tiff_WritePageDir(s, layout, yres, lines);
    s.strip_start = s.write_pos;
    s.out_pending.clear();
    s.out_pending_pos = s.write_pos;
    return p;
}

void Tiff_StripWrite(FaxState& s, const uint8_t* bytes, size_t n) {
    // Strip bytes are gathered and written in large pieces; every byte still
    // lands at the write position it was given.
    s.out_pending.insert(s.out_pending.end(), bytes, bytes + n);
    // write_pos moves at once, so it marks the logical end even while bytes wait unwritten.
    s.write_pos += uint32_t(n);
    s.strip_count += uint32_t(n);
    if (s.out_pending.size() >= kPendingLimit) {
        Flush(s);
        // After a flush, the next pending byte belongs at the new write position.
        s.out_pending_pos = s.write_pos;
    }
}

void Tiff_EndPage(FaxState& s, const PageBlock& page) {
    Flush(s);
    const uint32_t strip_end = s.write_pos;
    // Rewinding to the block's directory and link rewrites the same block in place with the final
    // strip_count; strip_start still holds the value BeginPage set.
    s.write_pos = page.dir;
    s.link_pos = page.link;
    Tiff_WritePageDir(s, page.layout, page.yres, page.lines);
    // The write position returns to the end of the strip, where the next page begins.
    s.write_pos = strip_end;
}

} // namespace trv::fax
