#include "converter/imaging_gif.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace trv {

namespace {

// GIF's LZW: codes of 3 to 12 bits; the table is full at this many codes,
// when a clear code starts it over.
constexpr unsigned kLzwFull = 4095;
constexpr int kLzwMaxBits = 12;

void put16(std::string& out, unsigned v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>((v >> 8) & 0xFF));
}

// Bits of one colour-table size: the smallest n (at least 1) with 2^n entries
// holding the palette.
int table_bits(std::size_t colours) {
    int n = 1;
    while ((std::size_t{1} << n) < colours) ++n;
    return n;
}

// Codes packed least significant bit first, as GIF stores them.
class CodeWriter {
public:
    explicit CodeWriter(std::string& out) : out_(out) {}
    void Put(unsigned code, int bits) {
        acc_ |= static_cast<std::uint64_t>(code) << held_;
        held_ += bits;
        while (held_ >= 8) {
            out_.push_back(static_cast<char>(acc_ & 0xFF));
            acc_ >>= 8;
            held_ -= 8;
        }
    }
    void Flush() {
        if (held_ > 0) out_.push_back(static_cast<char>(acc_ & 0xFF));
        acc_ = 0;
        held_ = 0;
    }

private:
    std::string& out_;
    std::uint64_t acc_ = 0;
    int held_ = 0;
};

// The LZW code stream of `pixels` with the given minimum code size. The
// table maps (prefix code, next index) to a code; an entry counts only when
// it carries the current generation, so starting over after a clear code
// costs nothing instead of wiping the table.
std::string lzw(const std::vector<std::uint8_t>& pixels, int minBits) {
    std::string out;
    out.reserve(pixels.size() / 4 + 64);
    CodeWriter w(out);
    const unsigned clear = 1u << minBits, end = clear + 1;
    unsigned next = end + 1;
    int bits = minBits + 1;
    unsigned limit = 1u << bits;
    auto emit = [&](unsigned code) {
        w.Put(code, bits);
        // A decoder widens its codes once the table reaches the current width.
        if (next >= limit && bits < kLzwMaxBits) limit = 1u << ++bits;
    };
    constexpr std::uint32_t kGenShift = 12, kGenMax = (1u << (32 - kGenShift)) - 1;
    std::vector<std::uint32_t> table(std::size_t{kLzwFull + 1} << minBits, 0);
    std::uint32_t gen = 1;

    emit(clear);
    unsigned prefix = pixels[0];
    const std::size_t n = pixels.size();
    for (std::size_t i = 1; i < n; ++i) {
        const unsigned p = pixels[i];
        const std::size_t key = (static_cast<std::size_t>(prefix) << minBits) | p;
        const std::uint32_t entry = table[key];
        if ((entry >> kGenShift) == gen) {
            prefix = entry & 0xFFF;
            continue;
        }
        emit(prefix);
        prefix = p;
        if (next >= kLzwFull) {
            emit(clear);
            next = end + 1;
            bits = minBits + 1;
            limit = 1u << bits;
            if (++gen > kGenMax) {
                std::fill(table.begin(), table.end(), 0);
                gen = 1;
            }
        } else {
            table[key] = (gen << kGenShift) | next++;
        }
    }
    emit(prefix);
    emit(end);
    w.Flush();
    return out;
}

} // namespace

ColourIndexer::ColourIndexer() {
    std::memset(keys_, 0, sizeof keys_);
    palette_.reserve(256);
}

int ColourIndexer::lookup(std::uint32_t rgb) {
    const std::uint32_t key = (rgb & 0xFFFFFF) + 1;
    std::size_t slot = (key * 2654435761u) & (kSlots - 1);
    while (keys_[slot] != 0) {
        if (keys_[slot] == key) {
            last_rgb_ = rgb;
            last_index_ = values_[slot];
            return last_index_;
        }
        slot = (slot + 1) & (kSlots - 1);
    }
    if (palette_.size() == 256) return -1;
    keys_[slot] = key;
    values_[slot] = static_cast<std::uint8_t>(palette_.size());
    palette_.push_back(rgb & 0xFFFFFF);
    last_rgb_ = rgb;
    last_index_ = values_[slot];
    return last_index_;
}

void Palette_Compact(IndexedImage& image) {
    std::array<bool, 256> used{};
    for (std::uint8_t p : image.pixels) used[p] = true;
    std::array<std::uint8_t, 256> renumber{};
    std::vector<std::uint32_t> palette;
    for (std::size_t i = 0; i < image.palette.size() && i < 256; ++i)
        if (used[i]) {
            renumber[i] = static_cast<std::uint8_t>(palette.size());
            palette.push_back(image.palette[i]);
        }
    if (palette.size() == image.palette.size()) return;
    for (std::uint8_t& p : image.pixels) p = renumber[p];
    image.palette = std::move(palette);
}

bool Palette_FromRgb(const std::uint8_t* rgb, std::uint32_t width, std::uint32_t height, int pixelBytes,
                     IndexedImage& out) {
    ColourIndexer colours;
    const std::size_t n = std::size_t{width} * height;
    out.width = width;
    out.height = height;
    out.pixels.resize(n);
    for (std::size_t i = 0; i < n; ++i, rgb += pixelBytes) {
        const int index = colours.Index(std::uint32_t{rgb[0]} << 16 | std::uint32_t{rgb[1]} << 8 | rgb[2]);
        if (index < 0) return false;
        out.pixels[i] = static_cast<std::uint8_t>(index);
    }
    out.palette = colours.palette();
    return true;
}

bool Gif_Encode(const IndexedImage& image, std::string& out) {
    if (image.width < 1 || image.height < 1 || image.width > kGifMaxSide || image.height > kGifMaxSide ||
        image.palette.empty() || image.palette.size() > 256 ||
        image.pixels.size() != std::size_t{image.width} * image.height)
        return false;
    const std::uint8_t top = *std::max_element(image.pixels.begin(), image.pixels.end());
    if (top >= image.palette.size()) return false;

    const int tbits = table_bits(image.palette.size());
    std::string gif = "GIF89a";
    put16(gif, image.width);
    put16(gif, image.height);
    // A global colour table of 2^tbits entries, 8 bits a primary.
    gif.push_back(static_cast<char>(0x80 | 0x70 | (tbits - 1)));
    gif.push_back(0);  // background colour
    gif.push_back(0);  // square pixels
    for (std::size_t i = 0; i < (std::size_t{1} << tbits); ++i) {
        const std::uint32_t c = i < image.palette.size() ? image.palette[i] : 0;
        gif.push_back(static_cast<char>((c >> 16) & 0xFF));
        gif.push_back(static_cast<char>((c >> 8) & 0xFF));
        gif.push_back(static_cast<char>(c & 0xFF));
    }
    gif.push_back(0x2C);  // the image, the whole screen, no local table, not interlaced
    put16(gif, 0);
    put16(gif, 0);
    put16(gif, image.width);
    put16(gif, image.height);
    gif.push_back(0);
    const int minBits = std::max(2, tbits);
    gif.push_back(static_cast<char>(minBits));
    const std::string codes = lzw(image.pixels, minBits);
    for (std::size_t at = 0; at < codes.size(); at += 255) {
        const std::size_t len = std::min<std::size_t>(255, codes.size() - at);
        gif.push_back(static_cast<char>(len));
        gif.append(codes, at, len);
    }
    gif.push_back(0);     // end of the image data
    gif.push_back(0x3B);  // end of the file
    out += gif;
    return true;
}

} // namespace trv
