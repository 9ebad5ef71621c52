#pragma once
// Shift_JIS-2004 arithmetic (JIS X 0213:2004, Annex 1). The encoder is the
// standard's formula; the decoder's lead-byte table is built from that same
// formula at compile time, so the two directions cannot disagree. Inline:
// the converter calls these once per character.
#include <array>
#include <cstdint>

namespace trv::jcode {

struct RowCell {
    std::uint8_t plane = 0, row = 0, cell = 0;  // plane 0: not a valid code
};

namespace sjis2004_detail {

// Plane-2 rows that Shift_JIS-2004 can hold: 1, 3, 4, 5, 8, 12-15 and 78-94.
constexpr bool plane2_row_codable(int row) {
    switch (row) {
    case 1: case 3: case 4: case 5: case 8: case 12: case 13: case 14: case 15: return true;
    default: return row >= 78 && row <= 94;
    }
}

constexpr int lead_of(int plane, int row) {
    if (plane == 1) return row <= 62 ? (row + 0x101) / 2 : (row + 0x181) / 2;
    if (row <= 15) return (row + 0x1DF) / 2 - (row / 8) * 3;
    return (row + 0x19B) / 2;
}

// For each lead byte and row parity (0 odd row, 1 even row): the row, with 0x80
// added for plane 2; 0 when none.
constexpr std::array<std::array<std::uint8_t, 256>, 2> build_lead_table() {
    std::array<std::array<std::uint8_t, 256>, 2> t{};
    for (int plane = 1; plane <= 2; ++plane)
        for (int row = 1; row <= 94; ++row) {
            if (plane == 2 && !plane2_row_codable(row)) continue;
            t[row % 2 == 0 ? 1 : 0][lead_of(plane, row)] = static_cast<std::uint8_t>((plane == 2 ? 0x80 : 0) | row);
        }
    return t;
}
inline constexpr auto kLeadRow = build_lead_table();

// Trail byte -> cell | parity << 7: 0x40-0x7E cells 1-63 and 0x80-0x9E cells
// 64-94 of an odd row; 0x9F-0xFC cells 1-94 of an even row; 0 for no trail.
constexpr std::array<std::uint8_t, 256> build_trail_table() {
    std::array<std::uint8_t, 256> t{};
    for (int s2 = 0x40; s2 <= 0xFC; ++s2) {
        if (s2 <= 0x7E) t[s2] = static_cast<std::uint8_t>(s2 - 0x3F);
        else if (s2 >= 0x80 && s2 <= 0x9E) t[s2] = static_cast<std::uint8_t>(s2 - 0x40);
        else if (s2 >= 0x9F) t[s2] = static_cast<std::uint8_t>(0x80 | (s2 - 0x9E));
    }
    return t;
}
inline constexpr auto kTrail = build_trail_table();

} // namespace sjis2004_detail

// Two bytes of a Shift_JIS-2004 code; false when the row or cell has no code
// (plane-2 rows outside 1, 3-5, 8, 12-15, 78-94).
[[nodiscard]] inline bool Sjis_FromRowCell(int plane, int row, int cell, std::uint8_t& s1, std::uint8_t& s2) {
    using namespace sjis2004_detail;
    if (row < 1 || row > 94 || cell < 1 || cell > 94) return false;
    if (plane == 2 ? !plane2_row_codable(row) : plane != 1) return false;
    s1 = static_cast<std::uint8_t>(lead_of(plane, row));
    if (row % 2 == 1)
        s2 = static_cast<std::uint8_t>(cell + (cell <= 63 ? 0x3F : 0x40));
    else
        s2 = static_cast<std::uint8_t>(cell + 0x9E);
    return true;
}

// Row and cell of a lead/trail pair; plane 0 when the pair is not a code.
[[nodiscard]] inline RowCell Sjis_ToRowCell(std::uint8_t s1, std::uint8_t s2) {
    using namespace sjis2004_detail;
    std::uint8_t t = kTrail[s2];
    if (t == 0) return {};
    std::uint8_t pr = kLeadRow[t >> 7][s1];
    if (pr == 0) return {};
    return {static_cast<std::uint8_t>(pr & 0x80 ? 2 : 1), static_cast<std::uint8_t>(pr & 0x7F),
            static_cast<std::uint8_t>(t & 0x7F)};
}

} // namespace trv::jcode
