/*
 * Reads a BMP held in memory into an IndexedImage with one byte per pixel, top row first. Only the
 * core and info headers, no compression, and 1, 4, 8, 24 or 32 bits per pixel are read. Palettes
 * come from the file; true-colour pixels are indexed through ColourIndexer. Each failure resets
 * out: Damaged sets why, while Unsupported and TooManyColours do not set it.
 */
#include "converter/imaging_bmp.h"

#include <algorithm>
#include <cstdint>

namespace trv {

namespace {

// Little-endian fields; the callers check bounds first.
std::uint32_t u16(std::string_view b, std::size_t at) {
    return static_cast<std::uint8_t>(b[at]) | static_cast<std::uint32_t>(static_cast<std::uint8_t>(b[at + 1])) << 8;
}
std::uint32_t u32(std::string_view b, std::size_t at) { return u16(b, at) | u16(b, at + 2) << 16; }

// Pixels of the header sizes this reader knows; larger headers (V4, V5) add
// colour spaces that a GIF cannot carry anyway.
constexpr std::uint32_t kCoreHeader = 12, kInfoHeader = 40;
// An image of more pixels than this is refused before anything is allocated.
constexpr std::uint64_t kMaxPixels = std::uint64_t{1} << 28;

BmpRead damaged(std::string& why, const char* what) {
    why = what;
    return BmpRead::Damaged;
}

} // namespace

BmpRead Bmp_ReadIndexed(std::string_view b, IndexedImage& out, std::string& why) {
    out = IndexedImage{};
    why.clear();
    // 14 bytes of file header plus the smallest header (12) must be present.
    if (b.size() < 14 + kCoreHeader || b[0] != 'B' || b[1] != 'M') return damaged(why, "not a BMP file");
    // Held in 64 bits so that the sums compared below cannot wrap.
    const std::uint64_t offset = u32(b, 10);
    const std::uint32_t header = u32(b, 14);
    std::int64_t width, height;
    std::uint32_t bpp, compression = 0, used = 0, entry;
    if (header == kCoreHeader) {
        width = u16(b, 18);
        height = u16(b, 20);
        bpp = u16(b, 24);
        entry = 3;
    } else if (header >= kInfoHeader && header <= b.size() - 14) {
        // Signed, since a negative height marks rows stored top row first.
        width = static_cast<std::int32_t>(u32(b, 18));
        height = static_cast<std::int32_t>(u32(b, 22));
        bpp = u16(b, 28);
        compression = u32(b, 30);
        used = u32(b, 46);
        entry = 4;
    } else {
        return damaged(why, "unknown BMP header");
    }
    // Unsupported returns without why: the file may be fine, only this reader declines it.
    if (compression != 0 || (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24 && bpp != 32))
        return BmpRead::Unsupported;
    const bool top_down = height < 0;
    if (top_down) height = -height;
    if (width < 1 || height < 1) return damaged(why, "no pixels");
    if (width > kGifMaxSide || height > kGifMaxSide ||
        static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) > kMaxPixels)
        return damaged(why, "larger than a GIF can hold");

    // The palette follows the header.
    std::vector<std::uint32_t> palette;
    if (bpp <= 8) {
        // For 4 bits: most is 16, and a used count of 0 or above 16 gives 16 entries.
        const std::uint32_t most = 1u << bpp;
        const std::uint32_t count = used == 0 || used > most ? most : used;
        const std::uint64_t at = 14 + std::uint64_t{header};
        if (at + std::uint64_t{count} * entry > b.size()) return damaged(why, "palette cut short");
        palette.resize(count);
        for (std::uint32_t i = 0; i < count; ++i) {
            const std::size_t e = static_cast<std::size_t>(at + std::uint64_t{i} * entry);
            // Entries are stored blue, green, red and packed as 0xRRGGBB; the core header's
            // entries are 3 bytes, the info header's 4.
            palette[i] = static_cast<std::uint32_t>(static_cast<std::uint8_t>(b[e + 2])) << 16 |
                         static_cast<std::uint32_t>(static_cast<std::uint8_t>(b[e + 1])) << 8 |
                         static_cast<std::uint8_t>(b[e]);
        }
    }
    // Rows are padded to 4 bytes; the last one need not be.
    const std::uint64_t row_bytes = (static_cast<std::uint64_t>(width) * bpp + 7) / 8;
    // Width 3 at 24 bits: row_bytes is 9, and stride is (72 + 31) / 32 * 4 = 12.
    const std::uint64_t stride = (static_cast<std::uint64_t>(width) * bpp + 31) / 32 * 4;
    // Needs height - 1 full strides plus one unpadded row after the offset.
    if (offset > b.size() || (b.size() - offset) < stride * static_cast<std::uint64_t>(height - 1) + row_bytes)
        return damaged(why, "pixel data cut short");

    const auto w = static_cast<std::uint32_t>(width), h = static_cast<std::uint32_t>(height);
    out.width = w;
    out.height = h;
    out.pixels.resize(std::size_t{w} * h);
    ColourIndexer colours;
    for (std::uint32_t y = 0; y < h; ++y) {
        // Rows stored bottom-up are read from the last one.
        const std::uint32_t from_row = top_down ? y : h - 1 - y;
        const auto* src = reinterpret_cast<const std::uint8_t*>(b.data() + offset + stride * from_row);
        std::uint8_t* dst = out.pixels.data() + std::size_t{y} * w;
        switch (bpp) {
        case 1:
            // The highest bit is the leftmost pixel: x = 9 reads bit 6 of byte 1.
            for (std::uint32_t x = 0; x < w; ++x) dst[x] = (src[x >> 3] >> (7 - (x & 7))) & 1;
            break;
        case 4:
            // The high nibble is the even pixel.
            for (std::uint32_t x = 0; x < w; ++x) dst[x] = (src[x >> 1] >> ((x & 1) ? 0 : 4)) & 0x0F;
            break;
        case 8: std::copy(src, src + w, dst); break;
        default: {
            // 3 bytes for 24 bits, 4 for 32; the fourth byte is ignored.
            const std::uint32_t step = bpp / 8;
            for (std::uint32_t x = 0; x < w; ++x, src += step) {
                const int index = colours.Index(std::uint32_t{src[2]} << 16 | std::uint32_t{src[1]} << 8 | src[0]);
                // A negative index means the indexer holds no more colours; out is reset.
                if (index < 0) {
                    out = IndexedImage{};
                    return BmpRead::TooManyColours;
                }
                dst[x] = static_cast<std::uint8_t>(index);
            }
        }
        }
    }
    if (bpp <= 8) {
        // An index beyond a short palette: another reader may know what the writer meant.
        for (std::uint8_t p : out.pixels)
            if (p >= palette.size()) {
                out = IndexedImage{};
                return BmpRead::Unsupported;
            }
        out.palette = std::move(palette);
        // A file's palette may hold colours no pixel uses; one gathered from
        // the pixels holds none.
        Palette_Compact(out);
    } else {
        // The palette holds only colours the pixels use, in the order they were met.
        out.palette = colours.palette();
    }
    return BmpRead::Ok;
}

} // namespace trv
