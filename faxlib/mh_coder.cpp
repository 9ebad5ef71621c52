#include "mh_coder.h"

#include <cstring>
#include <vector>

#include "fax_io.h"
#include "mh_tables.h"

namespace trv::fax {

namespace {

// A code in stream order: its first bit in bit 0.
struct StreamCode {
    uint64_t bits = 0;
    int len = 0;
    void Append(const MhCode& c) {
        // Reverse the code (first bit leftmost) into stream order.
        const uint32_t rev16 = uint32_t(kBitReverse[c.bits & 0xFF]) << 8 | kBitReverse[c.bits >> 8];
        bits |= uint64_t(rev16 >> (16 - c.len)) << len;
        len += c.len;
    }
};

// Longest run that one make-up code and one terminating code can express.
constexpr int kMaxOneCodeRun = kMhMaxMakeUp + 63;

// The whole code of every run 0..kMaxOneCodeRun of each colour: at most one
// make-up code and the terminating code, joined, so a run is one append.
// Packed as the stream bits (at most 25) with the length in the top byte, to
// keep the table small.
struct RunCodes {
    std::vector<uint64_t> colour[2];
    RunCodes() {
        for (int black = 0; black < 2; ++black) {
            colour[black].resize(kMaxOneCodeRun + 1);
            for (int n = 0; n <= kMaxOneCodeRun; ++n) {
                StreamCode sc;
                if (n >= 64) sc.Append(Mh_MakeUp(black, n & ~63));
                sc.Append(Mh_Terminating(black, n & 63));
                colour[black][size_t(n)] = sc.bits | uint64_t(sc.len) << 56;
            }
        }
    }
};

const RunCodes& Codes() {
    static const RunCodes codes;
    return codes;
}

constexpr uint64_t kCodeBits = (uint64_t(1) << 56) - 1;

// 8 bytes of a padded line from `byte` on, first dot highest.
inline uint64_t Window(const uint8_t* line, int byte) {
    uint64_t w;
    std::memcpy(&w, line + byte, 8);
    return __builtin_bswap64(w);
}

} // namespace

void MhCoder::Put(uint64_t bits, int len, uint8_t* out, size_t& o) {
    acc_ |= bits << nbits_; // at most 31 + 32 bits
    nbits_ += len;
    if (nbits_ >= 32) {
        const uint32_t low = uint32_t(acc_);
        std::memcpy(out + o, &low, 4); // little-endian: the first bits go to the first byte
        o += 4;
        acc_ >>= 32;
        nbits_ -= 32;
    }
}

void MhCoder::Flush(uint8_t* out, size_t& o) {
    while (nbits_ >= 8) {
        out[o++] = uint8_t(acc_);
        acc_ >>= 8;
        nbits_ -= 8;
    }
}

size_t MhCoder::CodeLine(const uint8_t* line, int width, uint8_t* out) {
    if (width > kMaxWidth) width = kMaxWidth;
    if (width < 0) width = 0;
    // The line with zero bytes after it, so every 8-byte window can be read.
    alignas(8) uint8_t padded[kMaxWidth / 8 + 16] = {};
    std::memcpy(padded, line, size_t(width + 7) / 8);
    const uint64_t* code[2] = {Codes().colour[0].data(), Codes().colour[1].data()};
    auto put = [&](int colour, int run, size_t& o) {
        const uint64_t c = code[colour][run];
        Put(c & kCodeBits, int(c >> 56), out, o);
    };
    // T.4 lets a make-up code be followed only by a terminating code, and the
    // tables end at 1728. A longer run (a blank or solid line of a B4 or A3
    // page) is therefore cut into 1728 dots, a zero-length run of the other
    // colour, and the rest: every decoder reads that as one run.
    auto put_run = [&](int colour, int run, size_t& o) {
        for (; run > kMaxOneCodeRun; run -= kMhMaxMakeUp) {
            put(colour, kMhMaxMakeUp, o);
            put(colour ^ 1, 0, o);
        }
        put(colour, run, o);
    };

    size_t o = 0;
    Put(uint64_t(1) << 11, 12, out, o); // EOL: eleven 0s, then 1
    // Runs end where a dot differs from the one before it: those places are
    // the set bits of w ^ (w >> 1), with the dot before each word carried in.
    int colour = 0, start = 0;
    uint64_t before = 0; // the line begins after a white dot
    for (int base = 0; base < width; base += 64) {
        uint64_t w = Window(padded, base >> 3);
        const int valid = width - base;
        if (valid < 64) {
            // Dots past the line's end repeat its last dot: no change there.
            const uint64_t keep = ~uint64_t(0) << (64 - valid);
            w = (w & keep) | (((w >> (64 - valid)) & 1) ? ~keep : 0);
        }
        uint64_t changes = w ^ ((w >> 1) | (before << 63));
        before = w & 1;
        while (changes) {
            const int p = __builtin_clzll(changes);
            put_run(colour, base + p - start, o);
            start = base + p;
            colour ^= 1;
            changes &= ~(uint64_t(1) << (63 - p));
        }
    }
    put_run(colour, width - start, o);
    Flush(out, o);
    return o;
}

size_t MhCoder::EndPage(uint8_t* out) {
    size_t o = 0;
    for (int i = 0; i < 6; ++i) Put(uint64_t(1) << 11, 12, out, o); // EOL: eleven 0s, then 1
    Flush(out, o);
    if (nbits_ > 0) out[o++] = uint8_t(acc_);
    acc_ = 0, nbits_ = 0;
    return o;
}

} // namespace trv::fax
