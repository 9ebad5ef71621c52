#pragma once
// Conversion of PackBits TIFF pages to fax pages: each page is decoded whole
// into the page buffer, fitted to one of three fax line widths and written as
// PackBits or Modified Huffman lines at 200 x 200 or 200 x 100 dpi. A 400-dpi
// page is reduced to 200 dpi across, and its rows are joined to the Y
// resolution that the page records.
#include <cstddef>
#include <cstdint>

#include "fax_state.h"

namespace trv::fax {

struct WidthClass {
    int index;      // 0 A4, 1 B4, 2 A3
    int dots;       // 1728, 2048, 2432
    size_t bytes;   // 216, 256, 304
};

// Class of a first page `width` dots wide at X resolution `xres`.
[[nodiscard]] WidthClass Fax_WidthClass(uint32_t xres, uint32_t width);
[[nodiscard]] WidthClass Fax_WidthClassOf(int index);

inline constexpr size_t kLineMax = 304;      // bytes of the widest output line
inline constexpr size_t kBufferRows = 5000;  // rows of the widest line the page buffer holds, per factor
// Longest page taken, in rows: its doubled line count still fits the
// 16-bit ImageLength of a PackBits page.
inline constexpr uint32_t kMaxRows = 32767;

// Page buffer size for a first page at X resolution `xres`.
[[nodiscard]] size_t Fax_PageBufferSize(uint32_t xres);

// Converts every page of the open-able input `in` into the state's output
// file (already created) in `mode`; leaves the result code at 0, 2 (a page
// lies partly outside the file), 4, 18 or 21. Returns the pages written.
[[nodiscard]] uint32_t Fax_ConvertPages(FaxState& s, const char* in, int32_t mode);

} // namespace trv::fax
