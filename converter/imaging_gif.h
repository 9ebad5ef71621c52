#pragma once
// Writing a one-image GIF from a palette image, and making a palette image
// from true colour when a page has no more than 256 colours. A page keeps
// its own small palette (two entries for a bilevel page), so it is written
// as it is, with no colour reduction.
#include <cstdint>
#include <string>
#include <vector>

namespace trv {

// At most 256 colours: one palette index a pixel, rows from the top.
struct IndexedImage {
    std::uint32_t width = 0, height = 0;
    std::vector<std::uint32_t> palette;  // 0xRRGGBB
    std::vector<std::uint8_t> pixels;    // width * height indices into palette
};

// The widest and highest image a GIF can describe.
inline constexpr std::uint32_t kGifMaxSide = 65535;

// Drops the palette entries no pixel uses (and renumbers the pixels), so the
// file's colour table and codes are as small as the page allows.
void Palette_Compact(IndexedImage& image);

// Gives colours palette indices in the order they are first seen, up to 256.
class ColourIndexer {
public:
    ColourIndexer();
    // The index of `rgb` (0xRRGGBB), new colours added; -1 for a 257th colour.
    [[nodiscard]] int Index(std::uint32_t rgb) {
        if (rgb == last_rgb_) return last_index_;
        return lookup(rgb);
    }
    [[nodiscard]] const std::vector<std::uint32_t>& palette() const { return palette_; }

private:
    int lookup(std::uint32_t rgb);
    static constexpr std::size_t kSlots = 1024;  // a power of two, well above 256 colours
    std::uint32_t keys_[kSlots];                 // colour + 1 (0: free)
    std::uint8_t values_[kSlots];
    std::vector<std::uint32_t> palette_;
    std::uint32_t last_rgb_ = 0xFFFFFFFF;        // no colour has it
    int last_index_ = -1;
};

// Packed pixels, rows from the top with no padding, `pixelBytes` a pixel (3:
// R G B; 4: R G B and one byte ignored), mapped to an exact palette. False
// when the page has more than 256 colours: it must then be quantised.
[[nodiscard]] bool Palette_FromRgb(const std::uint8_t* rgb, std::uint32_t width, std::uint32_t height,
                                   int pixelBytes, IndexedImage& out);

// The whole GIF89a file of `image` (global colour table, one image, LZW
// coded). Sides must be 1..kGifMaxSide and every index inside the palette;
// false otherwise (nothing appended).
[[nodiscard]] bool Gif_Encode(const IndexedImage& image, std::string& out);

} // namespace trv
