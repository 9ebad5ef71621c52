// Shift_JIS-2004, EUC-JIS-2004 and ISO-2022-JP family decoders into records.
// No decoder reads past in[n): a sequence cut by the end of the input keeps
// its lead as a tag-0 byte (which the encoders drop) or is dropped.
#include "shared/jcode/char_records.h"

#include <bit>
#include <cstring>

namespace trv::jcode {

namespace {

inline void put(std::uint8_t* rec, std::size_t k, std::uint8_t tag, std::uint8_t b2, std::uint8_t b3) {
    std::uint8_t* p = rec + k * kRecSize;
    p[0] = kMark;
    p[1] = tag;
    p[2] = b2;
    p[3] = b3;
}

inline bool euc_byte(std::uint8_t c) { return c >= 0xA1 && c <= 0xFE; }
inline bool kana_byte(std::uint8_t c) { return c >= 0xA1 && c <= 0xDF; }

} // namespace

namespace {

// A record as the 32-bit word whose bytes in memory are mark, tag, b2, b3.
inline std::uint32_t pack(std::uint32_t tag, std::uint32_t b2, std::uint32_t b3) {
    if constexpr (std::endian::native == std::endian::little)
        return kMark | tag << 8 | b2 << 16 | b3 << 24;
    else
        return std::uint32_t{kMark} << 24 | tag << 16 | b2 << 8 | b3;
}

// Every one-byte Shift_JIS code as its finished record; 0 for a lead byte.
struct SjisSingles {
    std::uint32_t rec[256];
    SjisSingles() {
        for (int c = 0; c < 256; ++c) {
            auto b = static_cast<std::uint8_t>(c);
            bool one_byte = b <= 0x80 || (b >= 0xA0 && b <= 0xDF) || b >= 0xFD;
            // Half-width katakana keep their set so every encoder can write them.
            rec[c] = !one_byte ? 0 : kana_byte(b) ? pack(kTagNamed, kSetKana, b & 0x7F) : pack(kTagByte, 0, b);
        }
    }
};

} // namespace

std::size_t Decode_Sjis(const std::uint8_t* in, std::size_t n, std::size_t& pos, std::uint8_t* rec, std::size_t cap) {
    static const SjisSingles singles;
    using sjis2004_detail::kLeadRow;
    using sjis2004_detail::kTrail;
    std::size_t k = 0, p = pos;
    while (p < n && k < cap) {
        std::uint8_t c = in[p];
        std::uint32_t r = singles.rec[c];
        if (r == 0) {
            // Sjis_ToRowCell written out: the two small tables stay in the first-level cache.
            std::uint8_t t = p + 1 < n ? kTrail[in[p + 1]] : 0;
            std::uint8_t pr = kLeadRow[t >> 7][c];
            if (t != 0 && pr != 0) {
                r = pack(pr & 0x80 ? kTagPlane2 : kTagPlane1, (pr & 0x7F) + 0x20, (t & 0x7F) + 0x20);
                ++p;
            } else {
                r = pack(kTagByte, 0, c);  // a lead without a trail: decoding goes on at the next byte
            }
        }
        std::memcpy(rec + k * kRecSize, &r, 4);
        ++k;
        ++p;
    }
    pos = p;
    return k;
}

std::size_t Decode_Euc(const std::uint8_t* in, std::size_t n, std::size_t& pos, std::uint8_t* rec, std::size_t cap) {
    std::size_t k = 0;
    while (pos < n && k < cap) {
        std::uint8_t c = in[pos];
        if (euc_byte(c)) {
            if (pos + 1 < n && euc_byte(in[pos + 1])) {
                put(rec, k++, kTagPlane1, c & 0x7F, in[pos + 1] & 0x7F);
                pos += 2;
                continue;
            }
            put(rec, k++, kTagByte, 0, c);
        } else if (c == 0x8F) {  // single shift 3: plane 2
            if (pos + 2 < n && euc_byte(in[pos + 1]) && euc_byte(in[pos + 2])) {
                put(rec, k++, kTagPlane2, in[pos + 1] & 0x7F, in[pos + 2] & 0x7F);
                pos += 3;
                continue;
            }
            put(rec, k++, kTagByte, 0, c);
        } else if (c == 0x8E) {  // single shift 2: half-width katakana
            if (pos + 1 < n && kana_byte(in[pos + 1])) {
                put(rec, k++, kTagNamed, kSetKana, in[pos + 1] & 0x7F);
                pos += 2;
                continue;
            }
            put(rec, k++, kTagByte, 0, c);
        } else {
            put(rec, k++, kTagNamed, kSetAscii, c);
        }
        ++pos;
    }
    return k;
}

namespace {

// Recognised designations: intermediate bytes and final byte after ESC.
struct Designation {
    const char* seq;
    std::uint8_t tag;     // kTagNamed for one-byte sets
    std::uint8_t letter;  // one-byte set letter
};
constexpr Designation kDesignations[] = {
    {"(B", kTagNamed, kSetAscii},   // ESC ( B     ASCII
    {"(J", kTagNamed, kSetRoman},   // ESC ( J     JIS X 0201 Roman
    {"(H", kTagNamed, kSetRoman},   // ESC ( H     (old form of the same)
    {"(I", kTagNamed, kSetKana},    // ESC ( I     JIS X 0201 katakana
    {"$@", kTag1978, 0},            // ESC $ @     JIS C 6226-1978
    {"$B", kTag1983, 0},            // ESC $ B     JIS X 0208-1983
    {"$(D", kTag0212, 0},           // ESC $ ( D   JIS X 0212
    {"$(O", kTagPlane1, 0},         // ESC $ ( O   JIS X 0213 plane 1
    {"$(Q", kTagPlane1, 0},         // ESC $ ( Q   JIS X 0213:2004 plane 1
    {"$(P", kTagX0213P2, 0},        // ESC $ ( P   JIS X 0213 plane 2
};

bool seq_is(const std::uint8_t* p, std::size_t len, const char* s) {
    std::size_t i = 0;
    for (; i < len && s[i]; ++i)
        if (p[i] != static_cast<std::uint8_t>(s[i])) return false;
    return i == len && s[i] == '\0';
}

// Applies one escape sequence (bytes after ESC, `len` of them) to the state.
void designate(const std::uint8_t* p, std::size_t len, JisDecodeState& st) {
    if (seq_is(p, len, "&@")) {  // announcer of JIS X 0208-1990: the next ESC $ B takes tag 17
        st.announced_1990 = true;
        return;
    }
    bool announced = st.announced_1990;
    st.announced_1990 = false;
    if (announced && (seq_is(p, len, "$B") || seq_is(p, len, "$(B"))) {
        st.tag = kTag1990;
        return;
    }
    for (const auto& d : kDesignations) {
        if (seq_is(p, len, d.seq)) {
            st.tag = d.tag;
            st.letter = d.tag == kTagNamed ? d.letter : kSetAscii;
            return;
        }
    }
    st.tag = kTagNamed;  // anything else falls back to ASCII
    st.letter = kSetAscii;
}

inline bool jis_control(std::uint8_t c) { return c <= 0x20 || c == 0x7F; }

} // namespace

std::size_t Decode_Jis(const std::uint8_t* in, std::size_t n, std::size_t& pos, std::uint8_t* rec, std::size_t cap,
                       JisDecodeState& st) {
    std::size_t k = 0;
    while (pos < n && k < cap) {
        std::uint8_t c = in[pos];
        if (c == 0x1B) {
            // ESC, intermediate bytes 0x20-0x2F, one final byte 0x30-0x7E.
            std::size_t e = pos + 1;
            while (e < n && in[e] >= 0x20 && in[e] <= 0x2F) ++e;
            if (e >= n) {  // cut by the end of the input
                pos = n;
                break;
            }
            if (in[e] < 0x30 || in[e] > 0x7E) {  // not an escape sequence: ESC alone, back to ASCII
                st = JisDecodeState{};
                ++pos;
                continue;
            }
            designate(in + pos + 1, e - pos, st);
            pos = e + 1;
            continue;
        }
        if (jis_control(c)) {
            // A control code or blank ends a two-byte run even without ESC ( B.
            put(rec, k++, kTagByte, 0, c);
            st.tag = kTagNamed;
            st.letter = kSetAscii;
            ++pos;
            continue;
        }
        if (st.tag == kTagNamed) {
            put(rec, k++, kTagNamed, st.letter, c);
            ++pos;
            continue;
        }
        if (pos + 1 < n && !jis_control(in[pos + 1])) {  // ESC is a control code too
            put(rec, k++, st.tag, c, in[pos + 1]);
            pos += 2;
            continue;
        }
        ++pos;  // half a two-byte code: dropped
    }
    return k;
}

} // namespace trv::jcode
