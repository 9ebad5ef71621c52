#pragma once
// Writing fax TIFF files page by page. Each page is a block: its directory of
// 21 entries, the out-of-line values, then its one strip; blocks follow each
// other with no alignment. A page's directory is written before its strip
// (with a byte count of 0) and again after it, so the file is a complete TIFF
// whenever a page is done.
#include <cstddef>
#include <cstdint>

#include "fax_state.h"

namespace trv::fax {

enum class PageLayout { kPackBits, kModifiedHuffman };

// Offsets inside a page block, from the directory's start.
inline constexpr uint32_t kNextDirAt = 254;
inline constexpr uint32_t kPackBitsBlock = 294;
inline constexpr uint32_t kMhBlock = 330;

// Header "II", 42, no first directory; writing continues at 8.
void Tiff_NewFile(FaxState& s);
// Writes the page directory of `layout` at the write position, with the
// state's strip start and byte count; the write position moves past the block.
void Tiff_WritePageDir(FaxState& s, PageLayout layout, uint32_t yres, uint32_t lines);

// Page writing: Begin writes the first directory and opens the strip; the
// strip's bytes go through StripWrite; End writes the directory again with the
// final byte count and moves the write position to the end of the strip.
struct PageBlock {
    uint32_t dir = 0;
    uint32_t link = 0;
    PageLayout layout = PageLayout::kPackBits;
    uint32_t yres = 0;
    uint32_t lines = 0;
};
[[nodiscard]] PageBlock Tiff_BeginPage(FaxState& s, PageLayout layout, uint32_t yres, uint32_t lines);
void Tiff_StripWrite(FaxState& s, const uint8_t* bytes, size_t n);
void Tiff_EndPage(FaxState& s, const PageBlock& page);

// Text of a DateTime entry for `tm`: "YYYY:MM:DD HH:MM:SS".
void Tiff_DateTimeText(const std::tm& tm, char out[20]);

} // namespace trv::fax
