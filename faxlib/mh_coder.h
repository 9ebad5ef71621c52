#pragma once
// Modified Huffman (T.4 one-dimensional) coding of bilevel lines. Every line
// starts with an EOL placed right after the previous line's last bit: no fill
// bits, so EOLs are generally not byte-aligned, and the last partial byte of a
// line is carried into the next. The page ends with RTC (six EOLs) and zero
// bits up to a byte boundary, so pages never share a byte.
#include <cstddef>
#include <cstdint>

namespace trv::fax {

class MhCoder {
public:
    // Room `out` must have for one coded line of up to kMaxWidth dots.
    static constexpr size_t kLineArea = 3500;
    static constexpr int kMaxWidth = 304 * 8;

    void BeginPage() { acc_ = 0, nbits_ = 0; }
    // Codes `width` dots of `line` (1 = black, first dot in the high bit of
    // line[0]) and puts its whole bytes, in file bit order (FillOrder 2), into
    // `out`. Returns how many.
    [[nodiscard]] size_t CodeLine(const uint8_t* line, int width, uint8_t* out);
    // RTC and the last partial byte: 9 bytes when the page's bits ended on a
    // byte boundary, else 10. `out` holds at least 24 bytes.
    [[nodiscard]] size_t EndPage(uint8_t* out);

private:
    // Appends `len` bits (first bit lowest), writing out 4 bytes at a time.
    void Put(uint64_t bits, int len, uint8_t* out, size_t& o);
    // Writes out the whole bytes of the pending bits.
    void Flush(uint8_t* out, size_t& o);

    uint64_t acc_ = 0; // pending bits of the stream, first bit lowest
    int nbits_ = 0;    // how many (0..7 between calls)
};

} // namespace trv::fax
