#pragma once
// Reading bilevel TIFF files: header, directories, the first-page probe, page
// directories and strips, and the page count. Only little-endian ("II") files
// are read; anything else is refused rather than misread.
#include <cstddef>
#include <cstdint>
#include <unordered_set>
#include <vector>

#include "fax_io.h"

namespace trv::fax {

enum TiffTag : uint16_t {
    kTagNewSubfileType = 254, kTagImageWidth = 256, kTagImageLength = 257, kTagBitsPerSample = 258,
    kTagCompression = 259, kTagPhotometric = 262, kTagThreshholding = 263, kTagFillOrder = 266,
    kTagDocumentName = 269, kTagStripOffsets = 273, kTagOrientation = 274, kTagSamplesPerPixel = 277,
    kTagRowsPerStrip = 278, kTagStripByteCounts = 279, kTagMinSampleValue = 280,
    kTagMaxSampleValue = 281, kTagXResolution = 282, kTagYResolution = 283,
    kTagPlanarConfiguration = 284, kTagT4Options = 292, kTagT6Options = 293,
    kTagResolutionUnit = 296, kTagPageNumber = 297, kTagSoftware = 305, kTagDateTime = 306,
};

enum TiffType : uint16_t { kTypeAscii = 2, kTypeShort = 3, kTypeLong = 4, kTypeRational = 5 };

inline constexpr uint32_t kCompressionNone = 1;
inline constexpr uint32_t kCompressionMh = 3;
inline constexpr uint32_t kCompressionPackBits = 32773;

struct TiffEntry {
    uint16_t tag = 0;
    uint16_t type = 0;
    uint32_t count = 0;
    uint32_t value = 0; // the 4-byte value field as one little-endian number
};

struct TiffDir {
    uint32_t offset = 0;
    std::vector<TiffEntry> entries;
    uint32_t next = 0;
};

// Bytes of one value of a TIFF field type; 0 for a type this reader does not know.
[[nodiscard]] size_t Tiff_TypeSize(uint16_t type);
// True when the entry's values do not fit its 4-byte field, so it holds their offset.
[[nodiscard]] bool Tiff_OutOfLine(const TiffEntry& e);
// The entry's single value (a SHORT from the low half of the field).
[[nodiscard]] uint32_t Tiff_Value(const TiffEntry& e);

// The first-directory offset of a little-endian TIFF; false when the file is
// shorter than its 8-byte header or is not "II" 42.
[[nodiscard]] bool Tiff_ReadHeader(const FaxFile& f, uint32_t& first_dir);
// Reads a whole directory; false when its entry count is negative or the
// directory does not lie inside the file.
[[nodiscard]] bool Tiff_ReadDir(const FaxFile& f, uint32_t offset, TiffDir& dir);
// The values of a SHORT or LONG entry, from its field or from its offset; false
// when they lie outside the file.
[[nodiscard]] bool Tiff_ReadArray(const FaxFile& f, const TiffEntry& e, std::vector<uint32_t>& out);
// A RATIONAL entry's value, rounded to a whole number (its numerator when the
// denominator is 0); 0 when it cannot be read.
[[nodiscard]] uint32_t Tiff_ReadRational(const FaxFile& f, const TiffEntry& e);

// Follows a directory chain, visiting each directory once: a chain that leads
// back to a directory already met ends there.
class TiffChain {
public:
    [[nodiscard]] bool FirstVisit(uint32_t offset) { return offset != 0 && seen_.insert(offset).second; }

private:
    std::unordered_set<uint32_t> seen_;
};

struct FirstPage {
    uint32_t width = 0, length = 0, compression = kCompressionNone, xres = 0, yres = 0;
};

enum class ProbeResult { kOk, kCannotOpen, kNoDirectory };
// The first page's geometry and compression. Entries the directory lacks keep
// the values `page` had.
[[nodiscard]] ProbeResult Tiff_Probe(const char* path, FirstPage& page);

struct PageDir {
    uint32_t length = 0, compression = kCompressionNone, photometric = 0, fill_order = 1;
    uint32_t xres = 0, yres = 0, next = 0;
    std::vector<uint32_t> strip_offsets, strip_counts;
    // False when a strip table, a resolution or a strip lies (partly) outside
    // the file: the file was cut short or its directory is damaged, and the
    // page cannot be read as it was written.
    bool in_file = true;
};
// The directory at `offset` as a page; false when the directory itself does
// not lie in the file.
[[nodiscard]] bool Tiff_ReadPageDir(const FaxFile& f, uint32_t offset, PageDir& page);
// Decodes the page's PackBits strips one after another into `buf` (room for
// `cap` bytes), taking no account of rows. Strips are read only as far as the
// file goes and decoding stops when `buf` is full. Returns the bytes produced.
[[nodiscard]] size_t Tiff_DecodePage(const FaxFile& f, const PageDir& page, uint8_t* buf, size_t cap,
                                     std::vector<uint8_t>& scratch);

// Pages of a TIFF file: -1 when it cannot be opened, is shorter than 9 bytes
// or is not a little-endian TIFF.
[[nodiscard]] int32_t Tiff_CountPages(const char* path);

} // namespace trv::fax
