/*
 * Encodes and decodes TIFF PackBits groups. The encoder alternates runs of 2..128 equal bytes with
 * literals of up to 128 bytes. The decoder bounds every group by both the coded data and the
 * output area, and reports a cut where a group does not fit.
 */
#include "packbits.h"

#include <cstring>

#include "fax_io.h"

namespace trv::fax {

size_t PackBits_Encode(const uint8_t* in, size_t k, uint8_t* out) {
    size_t i = 0, o = 0;
    while (i < k) {
        const uint8_t v = in[i];
        if (i + 1 < k && in[i + 1] == v) {
            // A run: v and up to 127 equal bytes after it.
            size_t m = 1;
            while (m < 127 && i + 1 + m < k && in[i + 1 + m] == v) ++m;
            // A run of m + 1 bytes gets control -m, which the decoder repeats 1 - n times; five
            // equal bytes give m = 4 and control 0xFC.
            out[o++] = uint8_t(-int(m));
            out[o++] = v;
            i += 1 + m;
            continue;
        }
        // A literal ends before a byte equal to the one taken last, so the pair
        // it starts can become a run.
        size_t n = 1;
        while (n < 128 && i + n < k && in[i + n] != in[i + n - 1]) ++n;
        // Control n - 1 announces n literal bytes, 0..127.
        out[o++] = uint8_t(n - 1);
        std::memcpy(out + o, in + i, n);
        o += n;
        i += n;
    }
    return o;
}

PackBitsDecoded PackBits_Decode(const uint8_t* in, size_t len, uint8_t* out, size_t cap, bool reverse) {
    PackBitsDecoded r;
    size_t i = 0, o = 0;
    auto byte = [&](size_t at) { return reverse ? kBitReverse[in[at]] : in[at]; };
    while (i < len) {
        const int n = int8_t(byte(i));
        ++i;
        // len - i > n and cap - o > n mean all n + 1 bytes fit on both sides; reversed strips take
        // the byte-wise path below.
        if (n >= 0 && !reverse && n < 16 && len - i > size_t(n) && cap - o > size_t(n)) {
            // Short literal inside both areas: two overlapping fixed-size copies.
            const size_t k = size_t(n) + 1;
            // For k from 8 to 16, two 8-byte copies overlap and together cover exactly k bytes,
            // e.g. k = 11 copies bytes 0..7 and 3..10.
            if (k >= 8) {
                std::memcpy(out + o, in + i, 8);
                std::memcpy(out + o + k - 8, in + i + k - 8, 8);
            } else if (k >= 4) {
                std::memcpy(out + o, in + i, 4);
                std::memcpy(out + o + k - 4, in + i + k - 4, 4);
            } else {
                for (size_t j = 0; j < k; ++j) out[o + j] = in[i + j];
            }
            o += k;
            i += k;
        } else if (n >= 0) {
            size_t want = size_t(n) + 1;
            size_t take = want;
            if (take > len - i) take = len - i;
            if (take > cap - o) take = cap - o;
            if (reverse) {
                for (size_t j = 0; j < take; ++j) out[o + j] = kBitReverse[in[i + j]];
            } else {
                std::memcpy(out + o, in + i, take);
            }
            o += take;
            // A literal running past either end keeps what fit and stops with cut set.
            if (take < want) {
                i += take;
                r.cut = true;
                break;
            }
            i += want;
        } else if (n != -128) {
            size_t want = size_t(1 - n);
            // A repeat control with no byte after it is cut.
            if (i >= len) {
                r.cut = true;
                break;
            }
            size_t take = want < cap - o ? want : cap - o;
            std::memset(out + o, byte(i), take);
            o += take;
            ++i;
            if (take < want) {
                r.cut = true;
                break;
            }
        }
    }
    r.consumed = i;
    r.produced = o;
    return r;
}

} // namespace trv::fax
