#include "mh_coder.h"

#include <cstring>

#include "fax_io.h"
#include "mh_tables.h"

namespace trv::fax {

namespace {

// First dot at or after `pos` whose colour is not `black`, or `width`.
int RunEnd(const uint8_t* line, int pos, int width, bool black) {
    const uint8_t same = black ? 0xFF : 0x00;
    while (pos < width) {
        const int byte = pos >> 3;
        if ((pos & 7) == 0 && pos + 64 <= width) {
            uint64_t w;
            std::memcpy(&w, line + byte, 8);
            w = __builtin_bswap64(w) ^ (black ? ~uint64_t(0) : 0);
            if (w) return pos + __builtin_clzll(w);
            pos += 64;
            continue;
        }
        unsigned b = uint8_t(line[byte] ^ same) & (0xFFu >> (pos & 7));
        if (b) {
            const int end = (byte << 3) + __builtin_clz(b) - 24;
            return end < width ? end : width;
        }
        pos = (byte + 1) << 3;
    }
    return width;
}

} // namespace

void MhCoder::Put(uint32_t bits, int len, uint8_t* out, size_t& o) {
    acc_ = (acc_ << len) | bits;
    nbits_ += len;
    while (nbits_ >= 8) {
        nbits_ -= 8;
        out[o++] = kBitReverse[(acc_ >> nbits_) & 0xFF];
    }
    acc_ &= (1u << nbits_) - 1;
}

void MhCoder::PutRun(bool black, int run, uint8_t* out, size_t& o) {
    // Runs beyond the largest make-up code take several make-up codes
    // (e.g. 2432 = 1728 + 704 + 0), which T.4 decoders add up.
    while (run >= 64) {
        const int m = run >= kMhMaxMakeUp ? kMhMaxMakeUp : run & ~63;
        const MhCode& c = Mh_MakeUp(black, m);
        Put(c.bits, c.len, out, o);
        run -= m;
    }
    const MhCode& c = Mh_Terminating(black, run);
    Put(c.bits, c.len, out, o);
}

size_t MhCoder::CodeLine(const uint8_t* line, int width, uint8_t* out) {
    if (width > kMaxWidth) width = kMaxWidth;
    if (width < 0) width = 0;
    size_t o = 0;
    Put(kMhEol.bits, kMhEol.len, out, o);
    bool black = false;
    int pos = 0;
    do {
        const int end = RunEnd(line, pos, width, black);
        PutRun(black, end - pos, out, o);
        pos = end;
        black = !black;
    } while (pos < width);
    return o;
}

size_t MhCoder::EndPage(uint8_t* out) {
    size_t o = 0;
    for (int i = 0; i < 6; ++i) Put(kMhEol.bits, kMhEol.len, out, o);
    if (nbits_ > 0) out[o++] = kBitReverse[(acc_ << (8 - nbits_)) & 0xFF];
    acc_ = 0, nbits_ = 0;
    return o;
}

} // namespace trv::fax
