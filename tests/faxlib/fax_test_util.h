#pragma once
// Bilevel pages for the fax library's tests, and libtiff as the independent
// writer of inputs and reader of outputs.
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace fax_test {

// A bilevel page: rows of (w + 7) / 8 bytes, first dot in the high bit, 1 = black.
struct Bitmap {
    uint32_t w = 0, h = 0;
    std::vector<uint8_t> bits;

    Bitmap() = default;
    Bitmap(uint32_t width, uint32_t height) : w(width), h(height), bits(size_t(Stride()) * height, 0) {}
    [[nodiscard]] uint32_t Stride() const { return (w + 7) / 8; }
    [[nodiscard]] uint8_t* Row(uint32_t r) { return bits.data() + size_t(r) * Stride(); }
    [[nodiscard]] const uint8_t* Row(uint32_t r) const { return bits.data() + size_t(r) * Stride(); }
    [[nodiscard]] bool Get(uint32_t x, uint32_t y) const { return (Row(y)[x >> 3] >> (7 - (x & 7))) & 1; }
    void Set(uint32_t x, uint32_t y, bool black = true) {
        uint8_t m = uint8_t(0x80 >> (x & 7));
        if (black) Row(y)[x >> 3] |= m;
        else Row(y)[x >> 3] &= uint8_t(~m);
    }
    bool operator==(const Bitmap& o) const { return w == o.w && h == o.h && bits == o.bits; }
};

// Text-like content: short black runs, blank lines, a solid bar and a border,
// so every run length class (single dots, make-up runs, full-width runs) occurs.
Bitmap TextPage(uint32_t w, uint32_t h, uint32_t seed);

struct InPage {
    Bitmap image;
    uint16_t compression = 32773; // libtiff's COMPRESSION_* numbers
    uint32_t xres = 200, yres = 200;
    uint16_t fill_order = 1;
    uint16_t photometric = 0;     // 1: stored black-is-zero
    uint32_t rows_per_strip = 0;  // 0: one strip
};
// Writes the pages with libtiff; false on failure.
bool WriteTiff(const std::string& path, const std::vector<InPage>& pages);

struct OutPage {
    Bitmap image; // normalised to 1 = black
    uint32_t compression = 0, xres = 0, yres = 0, fill_order = 0, page_number = 0;
    bool has_software = false, has_datetime = false;
};
// Reads every page with libtiff; false when libtiff reports an error.
bool ReadTiff(const std::string& path, std::vector<OutPage>& pages);

std::vector<uint8_t> ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes);
uint32_t Le32(const std::vector<uint8_t>& b, size_t at);
uint16_t Le16(const std::vector<uint8_t>& b, size_t at);

// What a conversion must produce from one page (the first page sets W, N, X):
// the rows are taken at the first page's row width, fitted to the width class
// and joined, halved or doubled as the mode and page resolution ask.
Bitmap ExpectedPage(const Bitmap& page, uint32_t first_w, uint32_t first_h, uint32_t first_x, uint32_t page_x,
                    uint32_t page_y, int mode);

} // namespace fax_test
