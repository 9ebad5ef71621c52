/*
 * Supplies the AVX2 halves of the Base64 codecs: a processor check cached on first use, and an
 * encode and a decode loop. Each loop handles a leading run of whole blocks and returns how far it
 * got, leaving the rest to the portable code. The encoder puts two 12-byte halves into the two
 * 128-bit lanes, splits each 3-byte group into four 6-bit values with enc_split, and turns them
 * into characters with enc_map. The decoder classifies 32 characters at once with in_range and
 * equality tests, gives up on a block holding anything outside the alphabet, rewrites the input to
 * values and packs 24 output bytes per block. Only the characters for 62 and 63 differ between the
 * two alphabets, so both loops take them as arguments.
 */
#include "base64_simd.h"

#include <immintrin.h>

namespace trv {

bool Base64_Wide_Available() {
    // The processor is asked once, on the first call; the answer is kept in a function-local
    // static.
    static const bool avx2 = __builtin_cpu_supports("avx2");
    return avx2;
}

namespace {

// Splits each 3-byte group of a lane's first 12 bytes into four 6-bit values, one a byte.
__attribute__((target("avx2"))) inline __m256i enc_split(__m256i in) {
    in = _mm256_shuffle_epi8(in, _mm256_setr_epi8(1, 0, 2, 1, 4, 3, 5, 4, 7, 6, 8, 7, 10, 9, 11, 10, //
                                                  1, 0, 2, 1, 4, 3, 5, 4, 7, 6, 8, 7, 10, 9, 11, 10));
    // t0 and t1 take one 6-bit field from each 16-bit half and move it down with an unsigned high
    // multiply; t2 and t3 take the other field and move it up with a low multiply; the OR leaves
    // one value in each byte.
    const __m256i t0 = _mm256_and_si256(in, _mm256_set1_epi32(0x0fc0fc00));
    const __m256i t1 = _mm256_mulhi_epu16(t0, _mm256_set1_epi32(0x04000040));
    const __m256i t2 = _mm256_and_si256(in, _mm256_set1_epi32(0x003f03f0));
    const __m256i t3 = _mm256_mullo_epi16(t2, _mm256_set1_epi32(0x01000010));
    return _mm256_or_si256(t1, t3);
}

// Maps values to characters by adding an offset chosen by range:
// 0-25 +65 ("A"), 26-51 +71 ("a"), 52-61 -4 ("0"), 62 and 63 to their characters.
__attribute__((target("avx2"))) inline __m256i enc_map(__m256i v, __m256i lut) {
    // Index trace: v 0-25 gives 0 (+65); 26-51 gives 0 minus -1 = 1 (+71); 52-61 gives 2-11 (-4);
    // 62 and 63 give 12 and 13, whose offsets are c62 - 62 and c63 - 63. For example, v = 30 gives
    // index 1 and 30 + 71 = 101, 'e'.
    __m256i idx = _mm256_subs_epu8(v, _mm256_set1_epi8(51));
    idx = _mm256_sub_epi8(idx, _mm256_cmpgt_epi8(v, _mm256_set1_epi8(25)));
    return _mm256_add_epi8(v, _mm256_shuffle_epi8(lut, idx));
}

// Mask of the bytes lo <= c <= hi (all below 0x80).
__attribute__((target("avx2"))) inline __m256i in_range(__m256i c, char lo, char hi) {
    // The compares are signed, so a byte at or above 0x80 is negative and falls below every range.
    return _mm256_and_si256(_mm256_cmpgt_epi8(c, _mm256_set1_epi8(static_cast<char>(lo - 1))),
                            _mm256_cmpgt_epi8(_mm256_set1_epi8(static_cast<char>(hi + 1)), c));
}

} // namespace

__attribute__((target("avx2"))) std::size_t Base64_Encode_Wide(char* out, const std::uint8_t* in, std::size_t n,
                                                                char c62, char c63) {
    const auto o62 = static_cast<char>(c62 - 62), o63 = static_cast<char>(c63 - 63);
    const __m256i lut = _mm256_setr_epi8(65, 71, -4, -4, -4, -4, -4, -4, -4, -4, -4, -4, o62, o63, 0, 0, //
                                         65, 71, -4, -4, -4, -4, -4, -4, -4, -4, -4, -4, o62, o63, 0, 0);
    std::size_t i = 0;
    // Each lane loads 16 bytes but uses 12, so the load at i + 12 reads up to i + 28. With n = 50
    // only i = 0 passes: 24 bytes are done, 32 characters are written and 24 is returned.
    for (; i + 28 <= n; i += 24, out += 32) {
        const __m128i lo = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
        const __m128i hi = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i + 12));
        const __m256i v = enc_split(_mm256_set_m128i(hi, lo));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), enc_map(v, lut));
    }
    return i;
}

__attribute__((target("avx2"))) std::size_t Base64_Decode_Wide(std::uint8_t* out, std::uint8_t* in,
                                                                std::size_t groups, char c62, char c63) {
    std::size_t g = 0;
    // Each 32-byte store writes 8 bytes past the block's 24; the three groups left over give 9
    // bytes of room. With groups = 11 one block runs, 8 is returned and the portable code decodes
    // groups 8 to 10.
    for (; g + 8 + 3 <= groups; g += 8, out += 24) {
        std::uint8_t* p = in + 4 * g;
        const __m256i c = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
        const __m256i upper = in_range(c, 'A', 'Z'), lower = in_range(c, 'a', 'z'), digit = in_range(c, '0', '9');
        const __m256i is62 = _mm256_cmpeq_epi8(c, _mm256_set1_epi8(c62));
        const __m256i is63 = _mm256_cmpeq_epi8(c, _mm256_set1_epi8(c63));
        const __m256i valid = _mm256_or_si256(_mm256_or_si256(upper, lower), _mm256_or_si256(digit, _mm256_or_si256(is62, is63)));
        // The test comes before any store, so a refused block's input is still characters, and the
        // portable loop maps and decodes it from scratch.
        if (_mm256_movemask_epi8(valid) != -1) break; // a character outside the alphabet: the portable code decides
        __m256i off = _mm256_and_si256(upper, _mm256_set1_epi8(-65));
        off = _mm256_or_si256(off, _mm256_and_si256(lower, _mm256_set1_epi8(-71)));
        off = _mm256_or_si256(off, _mm256_and_si256(digit, _mm256_set1_epi8(4)));
        off = _mm256_or_si256(off, _mm256_and_si256(is62, _mm256_set1_epi8(static_cast<char>(62 - c62))));
        off = _mm256_or_si256(off, _mm256_and_si256(is63, _mm256_set1_epi8(static_cast<char>(63 - c63))));
        // Adding the offset of the byte's class turns a character into its value: 'a' (97) plus
        // -71 gives 26, '0' (48) plus 4 gives 52.
        const __m256i v = _mm256_add_epi8(c, off);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v); // the input holds the values afterwards
        // Join the four values of each group into 24 bits, then pack the bytes.
        const __m256i ab_cd = _mm256_maddubs_epi16(v, _mm256_set1_epi32(0x01400140));
        __m256i w = _mm256_madd_epi16(ab_cd, _mm256_set1_epi32(0x00011000));
        // Reverses the three low bytes of each 32-bit word so the most significant comes first,
        // and zeroes the fourth.
        w = _mm256_shuffle_epi8(w, _mm256_setr_epi8(2, 1, 0, 6, 5, 4, 10, 9, 8, 14, 13, 12, -1, -1, -1, -1, //
                                                    2, 1, 0, 6, 5, 4, 10, 9, 8, 14, 13, 12, -1, -1, -1, -1));
        // Moves lane 0's 12 bytes and lane 1's 12 bytes together as bytes 0-23; bytes 24-31 are
        // the zeroed word, later overwritten by the next block or the portable groups.
        w = _mm256_permutevar8x32_epi32(w, _mm256_setr_epi32(0, 1, 2, 4, 5, 6, 7, 7));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), w);
    }
    return g;
}

} // namespace trv
