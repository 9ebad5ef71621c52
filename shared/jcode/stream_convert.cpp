#include "shared/jcode/stream_convert.h"

#include "shared/jcode/char_records.h"
#include "shared/jcode/jcode.h"
#include "shared/platform/fd_io.h"

#include <memory>
#include <optional>

namespace trv::jcode {

namespace {

// The charset the converter will take the input for (fewer than two bytes
// read the same in all three charsets, so they count as Shift_JIS); "" for
// the converter's own detection.
std::string named_source(std::string_view input, const std::string& from) {
    if (from != "AUTO") return from;
    return Utf8_Chk(input, input.size()) ? "UTF8" : std::string();
}

// The table-driven route for a Shift_JIS source, when the pair has one (the
// same bytes as Jcode_Conv gives).
std::optional<DirectRoute> direct_route(std::string_view input, const std::string& source, const std::string& to) {
    const std::string charset = !source.empty() ? source : input.size() < 2 ? "SJIS" : Jcode_Chk(input);
    if (charset != "SJIS") return std::nullopt;
    std::optional<DirectRoute> r;
    if (to == "EUC") r = DirectRoute::SjisToEuc;
    if (to == "JIS") r = !source.empty() ? DirectRoute::SjisToJis50221 : DirectRoute::SjisToJis;
    if (r && !Direct_Available(*r)) r.reset();
    return r;
}

std::string general(std::string_view input, const std::string& source, const std::string& to) {
    std::string out(input);
    if (to == "UTF8" && source == "UTF8") return Utf8_Dec(out, "");
    std::string detected = source; // the converter names what it detected here
    Jcode_Conv(out, to, detected);
    return out;
}

} // namespace

bool Stream_Charset_Known(const std::string& name, bool source) {
    return name == "SJIS" || name == "EUC" || name == "JIS" || name == "UTF8" || (source && name == "AUTO");
}

std::string Stream_Convert(std::string_view input, const std::string& from, const std::string& to) {
    const std::string source = named_source(input, from);
    std::string out;
    if (const auto route = direct_route(input, source, to)) {
        Direct_Convert(*route, input, out);
        return out;
    }
    return general(input, source, to);
}

int Stream_Convert_To_Fd(std::string_view input, const std::string& from, const std::string& to, int fd) {
    const std::string source = named_source(input, from);
    const auto route = direct_route(input, source, to);
    if (!route) {
        const std::string out = general(input, source, to);
        return Fd_Write_All(fd, out.data(), out.size());
    }
    constexpr std::size_t kRoom = 1 << 18;
    std::unique_ptr<std::uint8_t[]> buf(new std::uint8_t[kRoom]);
    DirectState st;
    const auto* data = reinterpret_cast<const std::uint8_t*>(input.data());
    while (!st.done) {
        const std::size_t m = Direct_Step(*route, data, input.size(), st, buf.get(), kRoom);
        if (int e = Fd_Write_All(fd, buf.get(), m)) return e;
    }
    return 0;
}

} // namespace trv::jcode
