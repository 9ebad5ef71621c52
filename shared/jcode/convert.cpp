// Jcode_Conv's route choice, the chunked byte-level driver and Jcode_Chk.
#include "shared/base/codepage.h"
#include "shared/jcode/char_records.h"
#include "shared/jcode/internal.h"
#include "shared/jcode/jcode.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <sys/mman.h>

namespace trv {

namespace jcode {

namespace {

enum class Src { Sjis, Euc, Jis, Records };
enum class Dst { Sjis, Euc, Jis, Text, Unknown };

Src source_of(std::string_view s) {
    if (s == "SJIS") return Src::Sjis;
    if (s == "EUC") return Src::Euc;
    if (s == "JIS") return Src::Jis;
    return Src::Records;
}

Dst target_of(std::string_view t) {
    if (t == "SJIS") return Dst::Sjis;
    if (t == "EUC") return Dst::Euc;
    if (t == "JIS") return Dst::Jis;
    if (t == "VBS" || t == "UTF8") return Dst::Text;
    return Dst::Unknown;
}

// Most output bytes one input byte can give (see the encoders).
std::size_t output_bound(std::size_t n, Dst d) {
    switch (d) {
    case Dst::Euc: return 2 * n;
    case Dst::Jis: return 4 * n + kMaxJisTail;
    default: return n;
    }
}

constexpr std::size_t kChunk = 4096;  // records per round

// Trims the slack of a small buffer; a large one's untouched pages cost no
// memory, and copying it would double the peak.
void trim(std::string& s) {
    if (s.size() < (1u << 20) && s.capacity() > s.size() + s.size() / 2 + 4096) s.shrink_to_fit();
}

// A large output buffer is filled front to back once: ask for huge pages so
// the kernel takes one fault per 2 MB instead of one per 4 KB.
void advise_large(std::string& s) {
    constexpr std::uintptr_t kHuge = 2u << 20;
    if (s.capacity() < 4 * kHuge) return;
    auto begin = (reinterpret_cast<std::uintptr_t>(s.data()) + kHuge - 1) & ~(kHuge - 1);
    auto end = (reinterpret_cast<std::uintptr_t>(s.data()) + s.capacity()) & ~(kHuge - 1);
    if (end > begin) ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
}

} // namespace

bool ByteLevel_Convert(std::string_view in, std::string_view source, std::string_view target, std::string& out) {
    const Dst dst = target_of(target);
    if (source_of(source) == Src::Sjis && (dst == Dst::Euc || dst == Dst::Jis)) {
        const DirectRoute r = dst == Dst::Euc ? DirectRoute::SjisToEuc : DirectRoute::SjisToJis;
        if (Direct_Available(r)) {
            std::string result;
            result.reserve(output_bound(in.size(), dst));
            advise_large(result);
            Direct_Convert(r, in, result);
            trim(result);
            out = std::move(result);
            return true;
        }
    }
    return ByteLevel_Convert_Records(in, source, target, out);
}

bool ByteLevel_Convert_Records(std::string_view in, std::string_view source, std::string_view target,
                               std::string& out) {
    Dst dst = target_of(target);
    if (dst == Dst::Unknown) return false;
    Src src = source_of(source);
    const auto* data = reinterpret_cast<const std::uint8_t*>(in.data());
    const std::size_t n = in.size();

    std::uint8_t rec[kChunk * kRecSize];
    std::uint8_t obuf[kChunk * kMaxOutPerRec + kMaxJisTail];
    std::string result;
    result.reserve(output_bound(n, dst));
    advise_large(result);
    JisDecodeState ds;
    JisEncodeState es;
    std::size_t pos = 0;
    while (pos < n) {
        std::size_t count = 0;
        switch (src) {
        case Src::Sjis: count = Decode_Sjis(data, n, pos, rec, kChunk); break;
        case Src::Euc: count = Decode_Euc(data, n, pos, rec, kChunk); break;
        case Src::Jis: count = Decode_Jis(data, n, pos, rec, kChunk, ds); break;
        case Src::Records: {
            // No decoder: whole 4-byte groups are taken as records; a cut group is ignored.
            count = std::min(kChunk, (n - pos) / kRecSize);
            std::memcpy(rec, data + pos, count * kRecSize);
            pos = count == 0 ? n : pos + count * kRecSize;
            break;
        }
        }
        Normalise(rec, count);
        std::size_t m = 0;
        switch (dst) {
        case Dst::Euc: m = Encode_Euc(rec, count, obuf); break;
        case Dst::Jis: m = Encode_Jis(rec, count, obuf, es); break;
        default: m = Encode_Sjis(rec, count, obuf); break;
        }
        result.append(reinterpret_cast<const char*>(obuf), m);
    }
    if (dst == Dst::Jis) {
        std::size_t m = Encode_Jis_End(obuf, es);
        result.append(reinterpret_cast<const char*>(obuf), m);
    }
    if (dst == Dst::Text) {
        out = Ansi_ToUtf8(result);
        return true;
    }
    trim(result);
    out = std::move(result);
    return true;
}

} // namespace jcode

std::string Jcode_Conv(std::string& bytes, const std::string& target, std::string& source, int option) {
    (void)option;
    if (source == "SJIS" && target == "JIS") {
        // Code page 50221: through the text and back, then the JIS framing.
        if (jcode::Direct_Available(jcode::DirectRoute::SjisToJis50221)) {
            std::string out;
            out.reserve(4 * bytes.size() + jcode::kMaxJisTail);
            jcode::advise_large(out);
            jcode::Direct_Convert(jcode::DirectRoute::SjisToJis50221, bytes, out);
            jcode::trim(out);
            bytes = std::move(out);
        } else {
            bytes = jcode::Sjis_To_Jis_Cp50221_Stages(bytes);
        }
        return {};
    }
    if (source == "UTF" || source == "UTF8") {
        std::string text = Utf8_Dec(bytes, "");
        if (target == "VBS" || target == "UTF8") {
            bytes = std::move(text);
            return {};
        }
        // Through the code page first; a target other than SJIS then takes the SJIS route.
        std::string sjis = Ansi_FromUtf8(text);
        if (target != "SJIS") {
            std::string s = "SJIS";
            Jcode_Conv(sjis, target, s, option);
        }
        bytes = std::move(sjis);
        return {};
    }
    if (source.empty()) {
        source = Jcode_Chk(bytes);
        // Fewer than two bytes read the same in all three charsets.
        if (source.empty()) source = "SJIS";
    }
    std::string out;
    if (jcode::ByteLevel_Convert(bytes, source, target, out)) bytes = std::move(out);
    return source;
}

std::string Jcode_Chk(std::string_view bytes) {
    if (bytes.size() < 2) return {};
    const std::size_t n = std::min<std::size_t>(bytes.size(), 2001);
    const auto* b = reinterpret_cast<const std::uint8_t*>(bytes.data());
    std::size_t sjis = 0, euc = 0;
    for (std::size_t i = 0; i < n; ++i) {
        std::uint8_t c = b[i];
        if (c == 0x1B) {
            if (i + 1 >= n) break;
            std::uint8_t d = b[i + 1];
            if (d == '~') return "EUC";
            if (d != '%') return "JIS";
            if (i + 3 < n && b[i + 2] == '/' && b[i + 3] == '0') return "SJIS";
            continue;  // another ESC % sequence: passed over
        }
        if (c >= 0x80 && c <= 0x9F && c != 0x8F)
            ++sjis;
        else if (c == 0x8F || c >= 0xA0)
            ++euc;
    }
    return sjis < euc ? "EUC" : "SJIS";
}

} // namespace trv
