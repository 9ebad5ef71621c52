/*
 * Computes MD5 digests incrementally. Update keeps a partial 64-byte block in buf_ and passes
 * whole blocks to Blocks, which folds them into the four state words s_. Final appends the padding
 * and the bit length through Update, then writes the state as 16 bytes; Reset sets the starting
 * state and empties the counters. Md5_Hex hashes a memory range in one pass, and Md5_File streams
 * a file in 1000-byte chunks; both turn the digest into 32 hex digits with Md5_HexText.
 */
#include "md5.h"

#include <cstdio>
#include <cstring>

namespace trv {

namespace {

// c must be 1 to 31, since a count of 0 would shift x by 32; every step here uses 4 to 23.
inline std::uint32_t rol(std::uint32_t x, int c) { return (x << c) | (x >> (32 - c)); }
// Reads four bytes as a little-endian word whatever the host byte order, as MD5 defines its input
// words.
inline std::uint32_t load_le(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

// The four rounds' functions; G and I in the forms that need one operation less.
#define TRV_F(x, y, z) ((z) ^ ((x) & ((y) ^ (z))))
// Equals (x & z) | (y & ~z): where a bit of z is 1 it takes x's bit, otherwise y's.
#define TRV_G(x, y, z) ((y) ^ ((z) & ((x) ^ (y))))
#define TRV_H(x, y, z) ((x) ^ (y) ^ (z))
#define TRV_I(x, y, z) ((y) ^ ((x) | ~(z)))
// The arguments rotate as (a,b,c,d), (d,a,b,c), (c,d,a,b), (b,c,d,a), so each register is replaced
// once every four steps.
#define TRV_STEP(f, a, b, c, d, x, t, s) (a) = (b) + rol((a) + f((b), (c), (d)) + (x) + (t), (s))

} // namespace

void Md5::Reset() {
    s_[0] = 0x67452301;
    s_[1] = 0xefcdab89;
    s_[2] = 0x98badcfe;
    s_[3] = 0x10325476;
    total_ = 0;
    used_ = 0;
}

void Md5::Blocks(const std::uint8_t* p, std::size_t nblocks) {
    // The state stays in locals across all blocks and is written back to s_ once at the end.
    std::uint32_t a = s_[0], b = s_[1], c = s_[2], d = s_[3];
    for (; nblocks; --nblocks, p += 64) {
        std::uint32_t x[16];
        for (int i = 0; i < 16; ++i) x[i] = load_le(p + 4 * i);
        // Kept for the feed-forward below: each block's result is added to the state it started
        // from.
        const std::uint32_t aa = a, bb = b, cc = c, dd = d;

        TRV_STEP(TRV_F, a, b, c, d, x[0], 0xd76aa478, 7);
        TRV_STEP(TRV_F, d, a, b, c, x[1], 0xe8c7b756, 12);
        TRV_STEP(TRV_F, c, d, a, b, x[2], 0x242070db, 17);
        TRV_STEP(TRV_F, b, c, d, a, x[3], 0xc1bdceee, 22);
        TRV_STEP(TRV_F, a, b, c, d, x[4], 0xf57c0faf, 7);
        TRV_STEP(TRV_F, d, a, b, c, x[5], 0x4787c62a, 12);
        TRV_STEP(TRV_F, c, d, a, b, x[6], 0xa8304613, 17);
        TRV_STEP(TRV_F, b, c, d, a, x[7], 0xfd469501, 22);
        TRV_STEP(TRV_F, a, b, c, d, x[8], 0x698098d8, 7);
        TRV_STEP(TRV_F, d, a, b, c, x[9], 0x8b44f7af, 12);
        TRV_STEP(TRV_F, c, d, a, b, x[10], 0xffff5bb1, 17);
        TRV_STEP(TRV_F, b, c, d, a, x[11], 0x895cd7be, 22);
        TRV_STEP(TRV_F, a, b, c, d, x[12], 0x6b901122, 7);
        TRV_STEP(TRV_F, d, a, b, c, x[13], 0xfd987193, 12);
        TRV_STEP(TRV_F, c, d, a, b, x[14], 0xa679438e, 17);
        TRV_STEP(TRV_F, b, c, d, a, x[15], 0x49b40821, 22);

        // This round reads words (1 + 5i) mod 16 for step i.
        TRV_STEP(TRV_G, a, b, c, d, x[1], 0xf61e2562, 5);
        TRV_STEP(TRV_G, d, a, b, c, x[6], 0xc040b340, 9);
        TRV_STEP(TRV_G, c, d, a, b, x[11], 0x265e5a51, 14);
        TRV_STEP(TRV_G, b, c, d, a, x[0], 0xe9b6c7aa, 20);
        TRV_STEP(TRV_G, a, b, c, d, x[5], 0xd62f105d, 5);
        TRV_STEP(TRV_G, d, a, b, c, x[10], 0x02441453, 9);
        TRV_STEP(TRV_G, c, d, a, b, x[15], 0xd8a1e681, 14);
        TRV_STEP(TRV_G, b, c, d, a, x[4], 0xe7d3fbc8, 20);
        TRV_STEP(TRV_G, a, b, c, d, x[9], 0x21e1cde6, 5);
        TRV_STEP(TRV_G, d, a, b, c, x[14], 0xc33707d6, 9);
        TRV_STEP(TRV_G, c, d, a, b, x[3], 0xf4d50d87, 14);
        TRV_STEP(TRV_G, b, c, d, a, x[8], 0x455a14ed, 20);
        TRV_STEP(TRV_G, a, b, c, d, x[13], 0xa9e3e905, 5);
        TRV_STEP(TRV_G, d, a, b, c, x[2], 0xfcefa3f8, 9);
        TRV_STEP(TRV_G, c, d, a, b, x[7], 0x676f02d9, 14);
        TRV_STEP(TRV_G, b, c, d, a, x[12], 0x8d2a4c8a, 20);

        // This round reads words (5 + 3i) mod 16.
        TRV_STEP(TRV_H, a, b, c, d, x[5], 0xfffa3942, 4);
        TRV_STEP(TRV_H, d, a, b, c, x[8], 0x8771f681, 11);
        TRV_STEP(TRV_H, c, d, a, b, x[11], 0x6d9d6122, 16);
        TRV_STEP(TRV_H, b, c, d, a, x[14], 0xfde5380c, 23);
        TRV_STEP(TRV_H, a, b, c, d, x[1], 0xa4beea44, 4);
        TRV_STEP(TRV_H, d, a, b, c, x[4], 0x4bdecfa9, 11);
        TRV_STEP(TRV_H, c, d, a, b, x[7], 0xf6bb4b60, 16);
        TRV_STEP(TRV_H, b, c, d, a, x[10], 0xbebfbc70, 23);
        TRV_STEP(TRV_H, a, b, c, d, x[13], 0x289b7ec6, 4);
        TRV_STEP(TRV_H, d, a, b, c, x[0], 0xeaa127fa, 11);
        TRV_STEP(TRV_H, c, d, a, b, x[3], 0xd4ef3085, 16);
        TRV_STEP(TRV_H, b, c, d, a, x[6], 0x04881d05, 23);
        TRV_STEP(TRV_H, a, b, c, d, x[9], 0xd9d4d039, 4);
        TRV_STEP(TRV_H, d, a, b, c, x[12], 0xe6db99e5, 11);
        TRV_STEP(TRV_H, c, d, a, b, x[15], 0x1fa27cf8, 16);
        TRV_STEP(TRV_H, b, c, d, a, x[2], 0xc4ac5665, 23);

        // This round reads words 7i mod 16.
        TRV_STEP(TRV_I, a, b, c, d, x[0], 0xf4292244, 6);
        TRV_STEP(TRV_I, d, a, b, c, x[7], 0x432aff97, 10);
        TRV_STEP(TRV_I, c, d, a, b, x[14], 0xab9423a7, 15);
        TRV_STEP(TRV_I, b, c, d, a, x[5], 0xfc93a039, 21);
        TRV_STEP(TRV_I, a, b, c, d, x[12], 0x655b59c3, 6);
        TRV_STEP(TRV_I, d, a, b, c, x[3], 0x8f0ccc92, 10);
        TRV_STEP(TRV_I, c, d, a, b, x[10], 0xffeff47d, 15);
        TRV_STEP(TRV_I, b, c, d, a, x[1], 0x85845dd1, 21);
        TRV_STEP(TRV_I, a, b, c, d, x[8], 0x6fa87e4f, 6);
        TRV_STEP(TRV_I, d, a, b, c, x[15], 0xfe2ce6e0, 10);
        TRV_STEP(TRV_I, c, d, a, b, x[6], 0xa3014314, 15);
        TRV_STEP(TRV_I, b, c, d, a, x[13], 0x4e0811a1, 21);
        TRV_STEP(TRV_I, a, b, c, d, x[4], 0xf7537e82, 6);
        TRV_STEP(TRV_I, d, a, b, c, x[11], 0xbd3af235, 10);
        TRV_STEP(TRV_I, c, d, a, b, x[2], 0x2ad7d2bb, 15);
        TRV_STEP(TRV_I, b, c, d, a, x[9], 0xeb86d391, 21);

        a += aa;
        b += bb;
        c += cc;
        d += dd;
    }
    s_[0] = a;
    s_[1] = b;
    s_[2] = c;
    s_[3] = d;
}

#undef TRV_F
#undef TRV_G
#undef TRV_H
#undef TRV_I
#undef TRV_STEP

void Md5::Update(const void* data, std::size_t len) {
    const auto* p = static_cast<const std::uint8_t*>(data);
    total_ += len;
    if (used_) {
        // Tops up the partial block first; if it is still short, the bytes are only buffered. With
        // used_ 60 and len 10, 4 bytes complete the block, which is hashed, and the other 6 go on.
        std::size_t take = 64 - used_ < len ? 64 - used_ : len;
        std::memcpy(buf_ + used_, p, take);
        used_ += take;
        p += take;
        len -= take;
        if (used_ < 64) return;
        Blocks(buf_, 1);
        used_ = 0;
    }
    // Whole blocks are hashed straight from the caller's memory without copying; len & 63 leaves 0
    // to 63 bytes.
    if (len >= 64) {
        Blocks(p, len / 64);
        p += len & ~std::size_t(63);
        len &= 63;
    }
    // The remainder starts a new partial block, so used_ stays below 64 after every call.
    if (len) {
        std::memcpy(buf_, p, len);
        used_ = len;
    }
}

void Md5::Final(std::uint8_t out[16]) {
    // Taken before padding, since the Update calls below also add to total_; the length counts
    // bits, modulo 2^64.
    const std::uint64_t bits = total_ * 8;
    static const std::uint8_t pad[64] = {0x80};
    // Brings the buffered count to 8 short of a block boundary: used_ 10 gives 46, and used_ 60
    // gives 60 (120 bytes, 56 into the next block). padlen lies in 1..64, so pad's 64 bytes always
    // suffice.
    std::size_t padlen = used_ < 56 ? 56 - used_ : 120 - used_;
    Update(pad, padlen);
    std::uint8_t len_le[8];
    for (int i = 0; i < 8; ++i) len_le[i] = static_cast<std::uint8_t>(bits >> (8 * i));
    // The length fills the last 8 bytes, so Update hashes the final block and leaves used_ at 0.
    Update(len_le, 8);
    // Each state word goes out low byte first.
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) out[4 * i + j] = static_cast<std::uint8_t>(s_[i] >> (8 * j));
}

void Md5_HexText(const std::uint8_t digest[16], char out[33]) {
    static const char hex[] = "0123456789abcdef";
    for (int i = 0; i < 16; ++i) {
        // High four bits first, so each byte reads as ordinary hex.
        out[2 * i] = hex[digest[i] >> 4];
        out[2 * i + 1] = hex[digest[i] & 15];
    }
    out[32] = '\0';
}

std::string Md5_Hex(const void* data, std::size_t len) {
    Md5 m;
    m.Update(data, len);
    std::uint8_t d[16];
    m.Final(d);
    char text[33];
    Md5_HexText(d, text);
    return text;
}

bool Md5_File(const char* path, char out[33]) {
    std::FILE* f = std::fopen(path, "rb");
    if (!f) return false;
    // The stream reads ahead in large blocks; the digest is still fed 1000 bytes at a time.
    static thread_local char stream_buf[1 << 16];
    // setvbuf must come before the first read on the stream.
    std::setvbuf(f, stream_buf, _IOFBF, sizeof stream_buf);
    Md5 m;
    char chunk[1000];
    std::size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, f)) > 0) m.Update(chunk, got);
    // A folder opens but cannot be read: that is no digest of a file.
    const bool failed = std::ferror(f) != 0;
    std::fclose(f);
    // On a read error `out` is left untouched.
    if (failed) return false;
    std::uint8_t d[16];
    m.Final(d);
    Md5_HexText(d, out);
    return true;
}

} // namespace trv
