// SJIS -> EUC without materialising the records of the whole text. Each
// one-byte code and each lead/trail pair maps to the output that the decoder,
// the normaliser and the encoder give for it; the tables are made by running
// exactly those stages over every code, so the result is the same byte for
// byte (a test and the fuzz target compare the two paths). Worth it because
// this pair is the one the mail path converts in bulk.
#include "shared/jcode/records.h"

#include <bit>
#include <cstring>
#include <vector>

namespace trv::jcode {

namespace {

struct Entry {
    std::uint8_t b[3];  // output bytes
    std::uint8_t meta;  // output length (0-3) | kLead | kPair
};
constexpr std::uint8_t kLenMask = 0x03, kLead = 0x40, kPair = 0x80;

// The loop works on entries as 32-bit words: one load, one store.
inline std::uint32_t word(const Entry& e) {
    std::uint32_t w;
    std::memcpy(&w, &e, 4);
    return w;
}
inline std::uint32_t meta_of(std::uint32_t w) {
    if constexpr (std::endian::native == std::endian::little)
        return w >> 24;
    else
        return w & 0xFF;
}

struct DirectTables {
    std::uint32_t single[256];
    std::uint32_t lead_index[256];   // lead byte -> start of its row in `pair`
    std::vector<std::uint32_t> pair; // [lead_index + trail]

    // Output of the record stages for `code`, and how many records it decoded to.
    static Entry through_records(const std::uint8_t* code, std::size_t len, std::size_t& records) {
        std::uint8_t rec[2 * kRecSize];
        std::uint8_t out[2 * kMaxOutPerRec];
        std::size_t pos = 0;
        records = Decode_Sjis(code, len, pos, rec, 2);
        Normalise(rec, records);
        std::size_t m = Encode_Euc(rec, records, out);
        Entry e{};
        for (std::size_t i = 0; i < m && i < 3; ++i) e.b[i] = out[i];
        e.meta = static_cast<std::uint8_t>(m);
        return e;
    }

    DirectTables() {
        std::uint32_t leads = 0;
        Entry one_byte[256];
        for (int c = 0; c < 256; ++c) {
            const std::uint8_t one[1] = {static_cast<std::uint8_t>(c)};
            std::size_t records = 0;
            one_byte[c] = through_records(one, 1, records);
            // A lead decodes alone to a tag-0 byte that no encoder writes; whether it
            // starts a pair is decided by the trail.
            const std::uint8_t probe[2] = {static_cast<std::uint8_t>(c), 0x40};
            through_records(probe, 2, records);
            lead_index[c] = 0;
            if (records == 1) {
                one_byte[c] = Entry{{0, 0, 0}, kLead};
                lead_index[c] = 256 * leads++;
            }
            single[c] = word(one_byte[c]);
        }
        pair.assign(static_cast<std::size_t>(leads) * 256, 0);
        for (int c = 0; c < 256; ++c) {
            if (!(one_byte[c].meta & kLead)) continue;
            for (int t = 0; t < 256; ++t) {
                const std::uint8_t code[2] = {static_cast<std::uint8_t>(c), static_cast<std::uint8_t>(t)};
                std::size_t records = 0;
                Entry e = through_records(code, 2, records);
                if (records == 1) e.meta |= kPair;  // else: lead alone, trail read again as a code
                pair[lead_index[c] + static_cast<unsigned>(t)] = word(e);
            }
        }
    }
};

const DirectTables& tables() {
    static const DirectTables t;
    return t;
}

} // namespace

void Sjis_To_Euc_Direct(std::string_view in_view, std::string& out) {
    const DirectTables& t = tables();
    const auto* in = reinterpret_cast<const std::uint8_t*>(in_view.data());
    const std::size_t n = in_view.size();
    constexpr std::size_t kStep = 8192;  // input bytes per round: at most 2 output bytes each
    std::uint8_t buf[2 * kStep + 8];
    std::size_t p = 0;
    while (p < n) {
        const std::size_t end = n - p > kStep ? p + kStep : n;
        std::uint8_t* o = buf;
        while (p < end) {
            std::uint32_t w = t.single[in[p]];
            if (meta_of(w) & kLead) {
                w = 0;  // a lead without a trail writes nothing
                if (p + 1 < n) {
                    const std::uint32_t pw = t.pair[t.lead_index[in[p]] + in[p + 1]];
                    if (meta_of(pw) & kPair) {
                        w = pw;
                        ++p;
                    }
                }
            }
            std::memcpy(o, &w, 4);  // the buffer has slack for the unused bytes
            o += meta_of(w) & kLenMask;
            ++p;
        }
        out.append(reinterpret_cast<const char*>(buf), static_cast<std::size_t>(o - buf));
    }
}

} // namespace trv::jcode
