/*
 * Reads little-endian TIFF structures through FaxFile: the header, raw directories, SHORT and LONG
 * arrays, and rationals. On top of these sit the first-page probe, per-page directories with their
 * strips, PackBits page decoding and a page count. TiffChain follows directory chains, so a loop
 * ends the walk. Data outside the file is reported rather than read: ReadArray and ReadPageDir
 * check against the file size, and DecodePage clamps each strip to it.
 */
#include "tiff_read.h"

#include "packbits.h"

namespace trv::fax {

size_t Tiff_TypeSize(uint16_t type) {
    switch (type) {
    case 1: case 2: case 6: case 7: return 1;   // BYTE, ASCII, SBYTE, UNDEFINED
    case 3: case 8: return 2;                   // SHORT, SSHORT
    case 4: case 9: case 11: case 13: return 4; // LONG, SLONG, FLOAT, IFD
    case 5: case 10: case 12: return 8;         // RATIONAL, SRATIONAL, DOUBLE
    default: return 0;
    }
}

// Unknown types have size 0, so their entries count as in-line.
bool Tiff_OutOfLine(const TiffEntry& e) { return uint64_t(e.count) * Tiff_TypeSize(e.type) > 4; }

// In a little-endian field the first SHORT is the low 16 bits.
uint32_t Tiff_Value(const TiffEntry& e) { return e.type == kTypeShort ? (e.value & 0xFFFF) : e.value; }

bool Tiff_ReadHeader(const FaxFile& f, uint32_t& first_dir) {
    uint8_t h[8];
    first_dir = 0;
    if (!f.ReadAt(0, h, 8)) return false;
    if (h[0] != 'I' || h[1] != 'I' || Get16(h + 2) != 42) return false;
    first_dir = Get32(h + 4);
    return true;
}

bool Tiff_ReadDir(const FaxFile& f, uint32_t offset, TiffDir& dir) {
    uint8_t c[2];
    if (!f.ReadAt(offset, c, 2)) return false;
    // The count is read as signed, so at most 32767 entries are accepted.
    const int16_t count = int16_t(Get16(c));
    if (count < 0) return false;
    // The body covers the entries and the 4-byte next-directory offset after them.
    const size_t body = size_t(count) * 12 + 4;
    std::vector<uint8_t> raw(body);
    if (!f.ReadAt(uint64_t(offset) + 2, raw.data(), body)) return false;
    dir.offset = offset;
    dir.entries.resize(size_t(count));
    for (int i = 0; i < count; ++i) {
        const uint8_t* p = raw.data() + 12 * size_t(i);
        dir.entries[size_t(i)] = TiffEntry{Get16(p), Get16(p + 2), Get32(p + 4), Get32(p + 8)};
    }
    dir.next = Get32(raw.data() + 12 * size_t(count));
    return true;
}

bool Tiff_ReadArray(const FaxFile& f, const TiffEntry& e, std::vector<uint32_t>& out) {
    out.clear();
    // Any type other than SHORT is read as 4-byte values.
    const size_t size = e.type == kTypeShort ? 2 : 4;
    const uint64_t bytes = uint64_t(e.count) * size;
    if (bytes <= 4) {
        uint8_t field[4];
        // In-line values are split back out of the field in file byte order; e.g. SHORT count 2
        // with value 0x00030002 gives 2, then 3.
        Put32(field, e.value);
        for (uint32_t i = 0; i < e.count; ++i)
            out.push_back(size == 2 ? Get16(field + 2 * i) : Get32(field));
        return true;
    }
    // This is checked before allocating, so a huge count that points past the file end allocates
    // nothing.
    if (uint64_t(e.value) + bytes > f.Size()) return false;
    std::vector<uint8_t> raw(bytes);
    if (!f.ReadAt(e.value, raw.data(), raw.size())) return false;
    out.resize(e.count);
    for (uint32_t i = 0; i < e.count; ++i)
        out[i] = size == 2 ? Get16(raw.data() + 2 * size_t(i)) : Get32(raw.data() + 4 * size_t(i));
    return true;
}

uint32_t Tiff_ReadRational(const FaxFile& f, const TiffEntry& e) {
    uint8_t r[8];
    if (!f.ReadAt(e.value, r, 8)) return 0;
    const uint32_t num = Get32(r), den = Get32(r + 4);
    // A denominator of 0 or 1 returns the numerator; otherwise the result rounds to nearest, e.g.
    // 400/3 gives (400 + 1) / 3 = 133.
    if (den <= 1) return num;
    return uint32_t((uint64_t(num) + den / 2) / den);
}

ProbeResult Tiff_Probe(const char* path, FirstPage& page) {
    FaxFile f;
    if (!f.OpenRead(path)) return ProbeResult::kCannotOpen;
    uint32_t first = 0;
    TiffDir dir;
    // A first-directory offset of 0 means the file has no page.
    if (!Tiff_ReadHeader(f, first) || first == 0 || !Tiff_ReadDir(f, first, dir))
        return ProbeResult::kNoDirectory;
    for (const TiffEntry& e : dir.entries) {
        switch (e.tag) {
        case kTagImageWidth: page.width = Tiff_Value(e); break;
        case kTagImageLength: page.length = Tiff_Value(e); break;
        case kTagCompression: page.compression = Tiff_Value(e); break;
        case kTagXResolution: page.xres = Tiff_ReadRational(f, e); break;
        case kTagYResolution: page.yres = Tiff_ReadRational(f, e); break;
        default: break;
        }
    }
    return ProbeResult::kOk;
}

bool Tiff_ReadPageDir(const FaxFile& f, uint32_t offset, PageDir& page) {
    TiffDir dir;
    page = PageDir{};
    if (!Tiff_ReadDir(f, offset, dir)) return false;
    page.next = dir.next;
    const uint64_t size = f.Size();
    // A resolution whose 8 bytes pass the file end marks the page as out of file, but it is still
    // read.
    auto rational = [&](const TiffEntry& e) {
        if (uint64_t(e.value) + 8 > size) page.in_file = false;
        return Tiff_ReadRational(f, e);
    };
    for (const TiffEntry& e : dir.entries) {
        switch (e.tag) {
        case kTagImageLength: page.length = Tiff_Value(e); break;
        case kTagCompression: page.compression = Tiff_Value(e); break;
        case kTagPhotometric: page.photometric = Tiff_Value(e); break;
        case kTagFillOrder: page.fill_order = Tiff_Value(e); break;
        // A failed strip table clears in_file, but the rest of the directory is still read.
        case kTagStripOffsets: page.in_file &= Tiff_ReadArray(f, e, page.strip_offsets); break;
        case kTagStripByteCounts: page.in_file &= Tiff_ReadArray(f, e, page.strip_counts); break;
        case kTagXResolution: page.xres = rational(e); break;
        case kTagYResolution: page.yres = rational(e); break;
        default: break;
        }
    }
    for (size_t i = 0; i < page.strip_offsets.size(); ++i) {
        // A strip without a byte count is checked as 0 bytes long.
        const uint64_t len = i < page.strip_counts.size() ? page.strip_counts[i] : 0;
        if (page.strip_offsets[i] + len > size) page.in_file = false;
    }
    // Returns true even when in_file is false; the caller decides what to do with such a page.
    return true;
}

size_t Tiff_DecodePage(const FaxFile& f, const PageDir& page, uint8_t* buf, size_t cap,
                       std::vector<uint8_t>& scratch) {
    const uint64_t file_size = f.Size();
    const bool reverse = page.fill_order == 2;
    size_t pos = 0;
    for (size_t s = 0; s < page.strip_offsets.size() && pos < cap; ++s) {
        const uint64_t off = page.strip_offsets[s];
        uint64_t len = s < page.strip_counts.size() ? page.strip_counts[s] : 0;
        // Strips that start at or past the file end are skipped, and longer ones are clamped, so
        // only bytes the file holds are decoded.
        if (off >= file_size) continue;
        if (len > file_size - off) len = file_size - off;
        scratch.resize(size_t(len));
        (void)f.ReadAt(off, scratch.data(), scratch.size());
        // Each strip's output follows the previous one's; the loop stops once the buffer is full.
        pos += PackBits_Decode(scratch.data(), scratch.size(), buf + pos, cap - pos, reverse).produced;
    }
    return pos;
}

int32_t Tiff_CountPages(const char* path) {
    FaxFile f;
    if (!f.OpenRead(path)) return -1;
    uint32_t off = 0;
    if (f.Size() < 9 || !Tiff_ReadHeader(f, off)) return -1;
    TiffChain chain;
    int32_t pages = 0;
    TiffDir dir;
    // Counting stops at a zero or repeated offset, or at the first unreadable directory; the pages
    // before it still count.
    while (chain.FirstVisit(off) && Tiff_ReadDir(f, off, dir)) {
        ++pages;
        off = dir.next;
    }
    return pages;
}

} // namespace trv::fax
