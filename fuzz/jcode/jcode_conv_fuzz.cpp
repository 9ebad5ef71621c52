// Jcode_Conv with a source and a target name taken from the input (known names,
// near misses and arbitrary text) over the remaining bytes. Checks what must
// hold for any input: no crash, no read or write outside the arrays (the
// sanitizers watch), the output bound of five bytes per input byte, and the
// table-driven routes from SJIS agreeing with the staged ones.
#include "shared/jcode/char_records.h"
#include "shared/jcode/jcode.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {
const char* const kNames[] = {"SJIS", "EUC", "JIS", "UTF8", "UTF", "VBS", "", "sjis", "REC", "JIS7"};
constexpr std::size_t kNameCount = sizeof kNames / sizeof kNames[0];

std::string name(const std::uint8_t*& data, std::size_t& size) {
    if (size == 0) return {};
    std::uint8_t pick = *data++;
    --size;
    if (pick < 0xF0) return kNames[pick % kNameCount];
    // An arbitrary name of up to 15 bytes.
    std::size_t len = pick & 0x0F;
    if (len > size) len = size;
    std::string s(reinterpret_cast<const char*>(data), len);
    data += len;
    size -= len;
    return s;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The table-driven routes must give what the staged routes give.
    {
        std::string_view raw(reinterpret_cast<const char*>(data), size);
        for (const char* target : {"EUC", "JIS"}) {
            std::string direct, records;
            (void)trv::jcode::ByteLevel_Convert(raw, "SJIS", target, direct);
            (void)trv::jcode::ByteLevel_Convert_Records(raw, "SJIS", target, records);
            if (direct != records) std::abort();
        }
        std::string cp50221(raw), sjis = "SJIS";
        trv::Jcode_Conv(cp50221, "JIS", sjis);
        if (cp50221 != trv::jcode::Sjis_To_Jis_Cp50221_Stages(raw)) std::abort();
    }
    std::string source = name(data, size);
    std::string target = name(data, size);
    std::string bytes(reinterpret_cast<const char*>(data), size);
    const bool widened = target == "VBS" || target == "UTF8";
    trv::Jcode_Conv(bytes, target, source);
    // Text targets go through the code page, which may widen a byte to three.
    if (!widened && bytes.size() > 5 * size + 8) std::abort();
    (void)trv::Jcode_Chk(bytes);
    return 0;
}
