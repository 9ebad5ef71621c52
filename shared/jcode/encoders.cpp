// Record encoders. One-byte records are written only below 0x80 (half-width
// katakana records excepted); two-byte records need row and cell bytes in
// 0x21..0x7E; anything else is skipped.
#include "shared/jcode/char_records.h"

#include <array>

namespace trv::jcode {

namespace {

// Tag -> 0 one-byte, 1 plane 1, 2 plane 2, 3 skipped; the same answer as Tag_Plane.
constexpr std::array<std::uint8_t, 256> build_planes() {
    // Every tag starts as 3 (skipped). Only the tags listed below get a plane, so a record with
    // any other tag writes nothing.
    std::array<std::uint8_t, 256> t{};
    for (auto& v : t) v = 3;
    t[kTagByte] = t[kTagNamed] = 0;
    t[kTagPlane1] = t[kTagPlane1b] = t[kTag1978] = t[kTag1983] = t[kTag1990] = 1;
    t[kTagPlane2] = t[kTag0212] = t[kTagX0213P2] = 2;
    return t;
}
// Built at compile time, so each record costs one table lookup on its tag byte.
constexpr auto kPlane = build_planes();

inline bool gl(std::uint8_t b) { return b >= 0x21 && b <= 0x7E; }
// A record is half-width katakana when its tag is kTagNamed and its set byte is kSetKana; its
// character byte is then p[3].
inline bool kana_rec(const std::uint8_t* p) { return p[1] == kTagNamed && p[2] == kSetKana; }
// Only 0x21..0x5F is accepted, so the high-bit forms written below span 0xA1..0xDF.
inline bool kana_ok(std::uint8_t b) { return b >= 0x21 && b <= 0x5F; }

} // namespace

// Reads count records of kRecSize bytes each and writes at most two bytes per record, so out needs
// room for 2 * count bytes; returns the number of bytes written.
std::size_t Encode_Sjis(const std::uint8_t* rec, std::size_t count, std::uint8_t* out) {
    std::uint8_t* o = out;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t* p = rec + i * kRecSize;
        // A record whose first byte is not kMark is skipped and writes nothing.
        if (p[0] != kMark) continue;
        switch (kPlane[p[1]]) {
        case 0:
            if (kana_rec(p)) {
                // Katakana goes out as one byte with the high bit set: 0x21 becomes 0xA1.
                if (kana_ok(p[3])) *o++ = p[3] | 0x80;
            } else if (p[3] < 0x80) {
                *o++ = p[3];
            }
            break;
        case 1:
        case 2: {
            if (!gl(p[2]) || !gl(p[3])) break;
            std::uint8_t s1, s2;
            // Row and cell run 1..94, since bytes 0x21 and 0x7E give 1 and 94. When
            // Sjis_FromRowCell reports failure, nothing is written for the record.
            if (Sjis_FromRowCell(kPlane[p[1]], p[2] - 0x20, p[3] - 0x20, s1, s2)) {
                *o++ = s1;
                *o++ = s2;
            }
            break;
        }
        default: break;
        }
    }
    return static_cast<std::size_t>(o - out);
}

// Writes at most three bytes per record (0x8F plus two bytes for plane 2), so out needs room for 3
// * count bytes.
std::size_t Encode_Euc(const std::uint8_t* rec, std::size_t count, std::uint8_t* out) {
    std::uint8_t* o = out;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t* p = rec + i * kRecSize;
        if (p[0] != kMark) continue;
        const std::uint8_t tag = p[1], b2 = p[2], b3 = p[3];
        // Only kTagPlane1 takes this path; the other plane-1 tags reach the same output through
        // the switch. Row 0x30, cell 0x21 becomes 0xB0 0xA1.
        if (tag == kTagPlane1 && gl(b2) && gl(b3)) {  // the common case first
            o[0] = b2 | 0x80;
            o[1] = b3 | 0x80;
            o += 2;
            continue;
        }
        switch (kPlane[tag]) {
        case 0:
            if (kana_rec(p)) {
                // Katakana is 0x8E followed by the byte with its high bit set.
                if (kana_ok(b3)) *o++ = 0x8E, *o++ = b3 | 0x80;
            } else if (b3 < 0x80) {
                *o++ = b3;
            }
            break;
        case 1:
        case 2:
            if (!gl(b2) || !gl(b3)) break;
            // Plane 2 gets the 0x8F prefix before the same two high-bit bytes.
            if (kPlane[tag] == 2) *o++ = 0x8F;
            o[0] = b2 | 0x80;
            o[1] = b3 | 0x80;
            o += 2;
            break;
        default: break;
        }
    }
    return static_cast<std::size_t>(o - out);
}

namespace {
constexpr std::uint8_t kEscAscii[] = {0x1B, '(', 'B'};
constexpr std::uint8_t kEscKana[] = {0x1B, '(', 'I'};
constexpr std::uint8_t kEscPlane1[] = {0x1B, '$', '(', 'O'};
constexpr std::uint8_t kEscPlane2[] = {0x1B, '$', '(', 'P'};

template <std::size_t N>
inline std::uint8_t* emit(std::uint8_t* o, const std::uint8_t (&seq)[N]) {
    for (std::size_t i = 0; i < N; ++i) *o++ = seq[i];
    return o;
}
} // namespace

// st.mode carries the shift state across calls: 0 ASCII, 1 plane 1, 2 plane 2, 3 katakana. An
// escape is written only when a record needs a different state, so a stream split over several
// calls repeats no escape. A record writes at most six bytes: a four-byte escape and two bytes.
std::size_t Encode_Jis(const std::uint8_t* rec, std::size_t count, std::uint8_t* out, JisEncodeState& st) {
    std::uint8_t* o = out;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t* p = rec + i * kRecSize;
        if (p[0] != kMark) continue;
        int plane = kPlane[p[1]];
        if (plane == 0) {
            if (kana_rec(p)) {
                if (!kana_ok(p[3])) continue;
                // After the kana escape, katakana is written as its 0x21..0x5F byte without the
                // high bit.
                if (st.mode != 3) {
                    o = emit(o, kEscKana);
                    st.mode = 3;
                }
                *o++ = p[3];
            } else if (p[3] < 0x80) {
                if (st.mode != 0) {
                    o = emit(o, kEscAscii);
                    st.mode = 0;
                }
                *o++ = p[3];
            }
        } else if (plane <= 2) {
            if (!gl(p[2]) || !gl(p[3])) continue;
            // Plane bytes stay in 0x21..0x7E; only the escape tells plane 1 from plane 2.
            if (st.mode != plane) {
                o = plane == 1 ? emit(o, kEscPlane1) : emit(o, kEscPlane2);
                st.mode = plane;
            }
            *o++ = p[2];
            *o++ = p[3];
        }
    }
    return static_cast<std::size_t>(o - out);
}

// Returns the stream to ASCII. It writes the three-byte ASCII escape and returns 3, or writes
// nothing and returns 0 when the stream is already in ASCII. Call it after the last Encode_Jis
// that used the same state.
std::size_t Encode_Jis_End(std::uint8_t* out, JisEncodeState& st) {
    if (st.mode == 0) return 0;
    st.mode = 0;
    emit(out, kEscAscii);
    return sizeof kEscAscii;
}

} // namespace trv::jcode
