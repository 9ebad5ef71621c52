#pragma once
// Reading the uncompressed BMP files Ghostscript writes (and most others)
// straight into a palette image for the GIF writer: 1, 4 and 8 bits a pixel
// with their palettes, 24 and 32 bits when the page has at most 256 colours.
// The file is outside data: every size and offset is checked against the
// bytes there are, and a side is at most what a GIF can hold.
#include <string>
#include <string_view>

#include "converter/imaging_gif.h"

namespace trv {

enum class BmpRead {
    Ok,              // `out` holds the image, its palette cut to the colours used
    TooManyColours,  // true colour beyond 256 colours: to be quantised by another reader
    Unsupported,     // compressed, 16 bits, bit fields and the like: for another reader
    Damaged,         // not a BMP, or sizes the bytes do not hold; `why` says which
};

[[nodiscard]] BmpRead Bmp_ReadIndexed(std::string_view bytes, IndexedImage& out, std::string& why);

} // namespace trv
