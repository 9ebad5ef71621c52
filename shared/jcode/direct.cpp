// Table-driven conversions from Shift_JIS that give exactly the bytes of the
// staged routes without running them per character. Each one-byte code and
// each lead/trail pair maps to one output unit; the tables are made at first
// use by running the staged route itself over every code, so the result is
// the same byte for byte (tests over every code and the fuzz target compare
// the two). Worth it because these pairs are the ones converted in bulk.
#include "shared/base/codepage.h"
#include "shared/jcode/char_records.h"
#include "shared/jcode/internal.h"

#include <bit>
#include <cstring>
#include <vector>

namespace trv::jcode {

namespace {

// An output unit as one 32-bit word: bytes b[0..2] in memory order, then meta.
struct Unit {
    std::uint8_t b[3];  // output bytes (JIS routes: the character's bytes after its escape)
    std::uint8_t meta;  // length (0-3) | JIS mode << 2 | kLead | kPair
};
constexpr std::uint8_t kLenMask = 0x03, kModeShift = 2, kLead = 0x40, kPair = 0x80;

inline std::uint32_t word(const Unit& u) {
    std::uint32_t w;
    std::memcpy(&w, &u, 4);
    return w;
}
inline std::uint32_t meta_of(std::uint32_t w) {
    if constexpr (std::endian::native == std::endian::little)
        return w >> 24;
    else
        return w & 0xFF;
}

struct Tables {
    bool ok = true;                  // false: the route could not be tabulated; take the stages
    std::uint32_t single[256]{};     // a lead byte: its unit when it stands alone, | kLead
    std::uint32_t lead_index[256]{}; // lead byte -> start of its row in `pair`
    std::vector<std::uint32_t> pair; // [lead_index + trail]; without kPair the lead stands alone
    std::uint8_t esc[4][4]{{0x1B, '(', 'B'}};  // JIS routes: escape that enters each mode
    std::uint8_t esc_len[4]{3};
    // single and lead_index side by side, so one load gives both.
    std::uint64_t first[256]{};
    // Every byte below 0x80 is a one-byte code written as itself in the
    // one-byte mode, so runs of them can be copied in blocks.
    bool ascii_copies = false;

    const Tables& finish() {
        ascii_copies = true;
        for (int c = 0; c < 256; ++c) {
            first[c] = single[c] | std::uint64_t{lead_index[c]} << 32;
            if (c < 0x80) {
                const Unit same{{static_cast<std::uint8_t>(c), 0, 0}, 1};
                if (single[c] != word(same)) ascii_copies = false;
            }
        }
        return *this;
    }
};

// A unit of the JIS routes from what the route wrote for one character:
// [escape] bytes, with the return to ASCII dropped from the end.
bool unit_from_jis(std::string_view s, Tables& t, Unit& u, int& mode) {
    static constexpr std::string_view kAscii = "\x1B(B";
    int m = 0;
    if (s.size() >= 4 && s[0] == 0x1B && s.substr(s.size() - 3) == kAscii) {
        s.remove_suffix(3);
        const std::string_view esc = s.substr(0, s[1] == '$' && s[2] == '(' ? 4 : 3);
        s.remove_prefix(esc.size());
        if (esc == "\x1B(I")
            m = 3;
        else if (esc == "\x1B$B" || esc == "\x1B$(O")
            m = 1;
        else if (esc == "\x1B$(P")
            m = 2;
        else
            return false;
        if (t.esc_len[m] == 0) {
            std::memcpy(t.esc[m], esc.data(), esc.size());
            t.esc_len[m] = static_cast<std::uint8_t>(esc.size());
        } else if (std::string_view(reinterpret_cast<const char*>(t.esc[m]), t.esc_len[m]) != esc) {
            return false;
        }
        if (s.empty()) return false;
    }
    if (s.size() > 2 || (m == 0 && s.size() > 1)) return false;
    u = Unit{};
    for (std::size_t i = 0; i < s.size(); ++i) u.b[i] = static_cast<std::uint8_t>(s[i]);
    u.meta = static_cast<std::uint8_t>(s.size() | (m << kModeShift));
    mode = m;
    return true;
}

// The record stages over one code: decoder, normaliser, then `encode`.
// `records` tells whether a lead and its trail made one character.
template <class Encode>
std::string through_records(const std::uint8_t* code, std::size_t len, std::size_t& records, Encode encode) {
    std::uint8_t rec[2 * kRecSize];
    std::uint8_t out[2 * kMaxOutPerRec + kMaxJisTail];
    std::size_t pos = 0;
    records = Decode_Sjis(code, len, pos, rec, 2);
    Normalise(rec, records);
    std::size_t m = encode(rec, records, out);
    return std::string(reinterpret_cast<const char*>(out), m);
}

// Byte-level tables: `unit_of(code, len, records)` gives the code's unit.
template <class UnitOf>
void fill_byte_level(Tables& t, UnitOf unit_of) {
    std::uint32_t leads = 0;
    Unit one_byte[256];
    for (int c = 0; c < 256; ++c) {
        const std::uint8_t one[1] = {static_cast<std::uint8_t>(c)};
        std::size_t records = 0;
        one_byte[c] = unit_of(one, 1, records);
        // A lead decodes alone to a tag-0 byte; whether it starts a pair is decided by the trail.
        const std::uint8_t probe[2] = {static_cast<std::uint8_t>(c), 0x40};
        (void)unit_of(probe, 2, records);
        if (records == 1) {
            one_byte[c].meta |= kLead;
            t.lead_index[c] = 256 * leads++;
        }
        t.single[c] = word(one_byte[c]);
    }
    // At least one row: the loop reads a row for every byte, lead or not.
    t.pair.assign(static_cast<std::size_t>(leads > 0 ? leads : 1) * 256, 0);
    for (int c = 0; c < 256; ++c) {
        if (!(one_byte[c].meta & kLead)) continue;
        for (int t2 = 0; t2 < 256; ++t2) {
            const std::uint8_t code[2] = {static_cast<std::uint8_t>(c), static_cast<std::uint8_t>(t2)};
            std::size_t records = 0;
            Unit u = unit_of(code, 2, records);
            if (records == 1) u.meta |= kPair;  // else: lead alone, trail read again as a code
            t.pair[t.lead_index[c] + static_cast<unsigned>(t2)] = word(u);
        }
    }
}

Tables make_euc() {
    Tables t;
    fill_byte_level(t, [](const std::uint8_t* code, std::size_t len, std::size_t& records) {
        std::string s = through_records(code, len, records, [](const std::uint8_t* r, std::size_t k, std::uint8_t* o) {
            return Encode_Euc(r, k, o);
        });
        Unit u{};
        for (std::size_t i = 0; i < s.size() && i < 3; ++i) u.b[i] = static_cast<std::uint8_t>(s[i]);
        u.meta = static_cast<std::uint8_t>(s.size() & kLenMask);
        return u;
    });
    return t;
}

Tables make_jis() {
    Tables t;
    fill_byte_level(t, [&t](const std::uint8_t* code, std::size_t len, std::size_t& records) {
        // From a mode no character has, so the escape shows which mode the character needs.
        std::string s = through_records(code, len, records, [](const std::uint8_t* r, std::size_t k, std::uint8_t* o) {
            JisEncodeState st;
            st.mode = -1;
            std::size_t m = Encode_Jis(r, k, o, st);
            return m + Encode_Jis_End(o + m, st);
        });
        Unit u{};
        int mode = 0;
        if (records <= 1 && !s.empty()) {
            // Starting from no mode, plain ASCII also gets its escape, and a
            // dropped byte gets the closing one: drop them.
            if (s.size() >= 3 && s.compare(0, 3, "\x1B(B") == 0) s.erase(0, 3);
            if (!unit_from_jis(s, t, u, mode)) t.ok = false;
        }
        return u;
    });
    return t;
}

bool sjis_lead_byte(unsigned c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

// Code page 50221: the code page decodes, encodes back, and the framing writes
// the result. The code page reads a lead and the byte after it as one code
// (a bad pair becomes one "?"), so every pair is one character; the decoding
// of all codes runs in one call, each code ended by a line feed.
Tables make_cp50221() {
    Tables t;
    std::vector<std::string> codes;
    for (unsigned c = 0; c < 256; ++c) {
        if (!sjis_lead_byte(c)) {
            codes.emplace_back(1, static_cast<char>(c));
            continue;
        }
        for (unsigned t2 = 0; t2 < 256; ++t2) codes.push_back({static_cast<char>(c), static_cast<char>(t2)});
    }
    std::string joined;
    for (const auto& code : codes) joined += code + '\n';
    std::string text = Ansi_ToUtf8(joined);
    // Back through the code page line by line of the text (a line feed is the same byte in both).
    std::string sjis = Ansi_FromUtf8(text);
    std::vector<std::string_view> back;
    for (std::size_t p = 0; p < sjis.size();) {
        std::size_t e = sjis.find('\n', p);
        if (e == std::string::npos) break;
        back.emplace_back(sjis.data() + p, e - p);
        p = e + 1;
    }
    // A line feed code itself: its line is empty and the next one is its own.
    std::vector<std::string> per_code;
    for (std::size_t i = 0, k = 0; i < codes.size(); ++i) {
        if (codes[i] == "\n") {
            if (k >= back.size() || !back[k].empty()) return t.ok = false, t;
            per_code.emplace_back("\n");
            k += 2;
            continue;
        }
        if (k >= back.size()) return t.ok = false, t;
        per_code.emplace_back(back[k++]);
    }
    auto unit_of = [&t](const std::string& cp932) {
        Unit u{};
        int mode = 0;
        if (!unit_from_jis(Cp932_To_Iso2022(cp932, false), t, u, mode) || (u.meta & kLenMask) == 0) t.ok = false;
        return u;
    };
    std::uint32_t leads = 0;
    for (unsigned c = 0, i = 0; c < 256; ++c) {
        if (!sjis_lead_byte(c)) {
            t.single[c] = word(unit_of(per_code[i++]));
            continue;
        }
        // Alone at the end of the input: the code page's "?" for a cut code.
        std::string alone = Ansi_FromUtf8(Ansi_ToUtf8(std::string(1, static_cast<char>(c))));
        Unit u = unit_of(alone);
        u.meta |= kLead;
        t.single[c] = word(u);
        t.lead_index[c] = 256 * leads++;
        t.pair.resize(static_cast<std::size_t>(leads) * 256);
        for (unsigned t2 = 0; t2 < 256; ++t2) {
            Unit p = unit_of(per_code[i++]);
            p.meta |= kPair;
            t.pair[t.lead_index[c] + t2] = word(p);
        }
    }
    return t;
}

const Tables& tables(DirectRoute r) {
    switch (r) {
    case DirectRoute::SjisToEuc: {
        static const Tables t = make_euc().finish();
        return t;
    }
    case DirectRoute::SjisToJis: {
        static const Tables t = make_jis().finish();
        return t;
    }
    default: {
        static const Tables t = make_cp50221().finish();
        return t;
    }
    }
}

// The tables' arrays as plain pointers, so the compiler keeps them in
// registers although the output is written through a byte pointer.
struct View {
    const std::uint64_t* first;  // unit | lead row << 32
    const std::uint32_t* pair;
};

// One unit: the code at in[p] (and in[p + 1] when it pairs); in[p + 1] must
// be readable. A branch rather than a select: the predictor's guess lets the
// next code's loads start before this one's are back.
inline std::uint32_t next_unit(const View& v, const std::uint8_t* in, std::size_t& p) {
    const std::uint64_t f = v.first[in[p]];
    std::uint32_t w = static_cast<std::uint32_t>(f);
    if (meta_of(w) & kLead) {
        const std::uint32_t pw = v.pair[(f >> 32) + in[p + 1]];
        if (meta_of(pw) & kPair) {
            w = pw;
            ++p;
        }
    }
    ++p;
    return w;
}

template <bool kJis>
std::size_t step(const Tables& t, const std::uint8_t* in, std::size_t n, DirectState& st, std::uint8_t* out,
                 std::size_t cap) {
    std::uint8_t* o = out;
    // A unit physically writes at most 8 bytes (an escape and one 4-byte
    // word); past `stop` there is room for one unit and the return to ASCII.
    std::uint8_t* const stop = out + cap - 12;
    std::size_t p = st.pos;
    unsigned mode = static_cast<unsigned>(st.mode);
    const View v{t.first, t.pair.data()};
    auto put = [&](std::uint32_t w) {
        const std::uint32_t meta = meta_of(w);
        if constexpr (kJis) {
            const unsigned m = (meta >> kModeShift) & 3;
            if (m != mode && (meta & kLenMask) != 0) {
                std::memcpy(o, t.esc[m], 4);
                o += t.esc_len[m];
                mode = m;
            }
        }
        std::memcpy(o, &w, 4);  // the room has slack for the unused bytes
        o += meta & kLenMask;
    };
    while (p < n && o <= stop) {
        // A unit takes at least one input byte and writes at most 8 bytes, so
        // within a block neither the input's end nor the room needs a check;
        // the last 8 input bytes go through the checked step below.
        const std::size_t room_units = static_cast<std::size_t>(stop - o) / 8;
        const std::size_t in_end = n > 8 ? n - 8 : 0;
        const std::size_t block_end = p >= in_end ? p : in_end - p > room_units ? p + room_units : in_end;
        if (t.ascii_copies) {
            while (p < block_end) {
                if (in[p] < 0x80 && (!kJis || mode == 0)) {
                    // Up to 8 bytes below 0x80 at once; a lead byte is never below 0x80.
                    std::uint64_t w8;
                    std::memcpy(&w8, in + p, 8);
                    std::memcpy(o, in + p, 8);  // the block's room covers 8 bytes per unit
                    const std::uint64_t high = w8 & 0x8080808080808080ull;
                    const std::size_t k =
                        high == 0 ? 8
                                  : static_cast<std::size_t>(std::endian::native == std::endian::little
                                                                 ? std::countr_zero(high)
                                                                 : std::countl_zero(high)) / 8;
                    p += k;
                    o += k;
                    continue;
                }
                put(next_unit(v, in, p));
            }
        } else {
            while (p < block_end) put(next_unit(v, in, p));
        }
        if (p >= n || o > stop) break;
        put(p + 1 < n ? next_unit(v, in, p) : t.single[in[p++]]);  // the last byte: a lead stands alone
    }
    if (p == n) {
        if (kJis && mode != 0) {
            std::memcpy(o, t.esc[0], 3);
            o += t.esc_len[0];
            mode = 0;
        }
        st.done = true;
    }
    st.pos = p;
    st.mode = static_cast<int>(mode);
    return static_cast<std::size_t>(o - out);
}

} // namespace

bool Direct_Available(DirectRoute r) { return tables(r).ok; }

std::size_t Direct_Step(DirectRoute r, const std::uint8_t* in, std::size_t n, DirectState& st, std::uint8_t* out,
                        std::size_t cap) {
    if (st.done || cap < kDirectMinRoom) return 0;
    const Tables& t = tables(r);
    return r == DirectRoute::SjisToEuc ? step<false>(t, in, n, st, out, cap) : step<true>(t, in, n, st, out, cap);
}

void Direct_Convert(DirectRoute r, std::string_view in_view, std::string& out) {
    const auto* in = reinterpret_cast<const std::uint8_t*>(in_view.data());
    std::uint8_t buf[1 << 14];
    DirectState st;
    while (!st.done) {
        std::size_t m = Direct_Step(r, in, in_view.size(), st, buf, sizeof buf);
        out.append(reinterpret_cast<const char*>(buf), m);
    }
}

std::string Sjis_To_Jis_Cp50221_Stages(std::string_view sjis) {
    std::string text = Ansi_ToUtf8(sjis);
    std::string cp932 = Ansi_FromUtf8(text);
    std::string().swap(text);
    return Cp932_To_Iso2022(cp932, false);
}

} // namespace trv::jcode
