// Full-width forms of ASCII characters become plain ASCII: row 3 digits and
// letters keep their cell byte (cell + 0x20 is the ASCII code), and the row 1
// and row 2 symbols below map to the character beside them.
#include "shared/jcode/char_records.h"

#include <array>

namespace trv::jcode {

namespace {

struct FullWidth {
    std::uint8_t row, cell;  // JIS row-cell; the record bytes are row + 0x20, cell + 0x20
    char ascii;
};
constexpr FullWidth kFullWidthSymbols[] = {
    {1, 4, ','},   // 0x21 0x24  ，
    {1, 5, '.'},   // 0x21 0x25  ．
    {1, 7, ':'},   // 0x21 0x27  ：
    {1, 8, ';'},   // 0x21 0x28  ；
    {1, 9, '?'},   // 0x21 0x29  ？
    {1, 10, '!'},  // 0x21 0x2A  ！
    {1, 14, '`'},  // 0x21 0x2E  ｀
    {1, 16, '^'},  // 0x21 0x30  ＾
    {1, 18, '_'},  // 0x21 0x32  ＿
    {1, 31, '/'},  // 0x21 0x3F  ／
    {1, 35, '|'},  // 0x21 0x43  ｜
    {1, 42, '('},  // 0x21 0x4A  （
    {1, 43, ')'},  // 0x21 0x4B  ）
    {1, 46, '['},  // 0x21 0x4E  ［
    {1, 47, ']'},  // 0x21 0x4F  ］
    {1, 48, '{'},  // 0x21 0x50  ｛
    {1, 49, '}'},  // 0x21 0x51  ｝
    {1, 60, '+'},  // 0x21 0x5C  ＋
    {1, 65, '='},  // 0x21 0x61  ＝
    {1, 67, '<'},  // 0x21 0x63  ＜
    {1, 68, '>'},  // 0x21 0x64  ＞
    {1, 80, '$'},  // 0x21 0x70  ＄
    {1, 83, '%'},  // 0x21 0x73  ％
    {1, 84, '#'},  // 0x21 0x74  ＃
    {1, 85, '&'},  // 0x21 0x75  ＆
    {1, 86, '*'},  // 0x21 0x76  ＊
    {1, 87, '@'},  // 0x21 0x77  ＠
    {2, 15, '\''}, // 0x22 0x2F  ’ (listed as the apostrophe)
    {2, 16, '"'},  // 0x22 0x30  ″ (listed as the double quote)
    {2, 17, '-'},  // 0x22 0x31  − (listed as the hyphen-minus)
};

// Row-3 cells that are digits and letters: 16-25, 33-58, 65-90.
constexpr bool row3_alnum(int cell) {
    return (cell >= 16 && cell <= 25) || (cell >= 33 && cell <= 58) || (cell >= 65 && cell <= 90);
}

// [row - 1][cell] -> ASCII byte, 0 when the cell stays as it is.
constexpr std::array<std::array<std::uint8_t, 96>, 3> build_table() {
    std::array<std::array<std::uint8_t, 96>, 3> t{};
    for (const auto& f : kFullWidthSymbols) t[f.row - 1][f.cell] = static_cast<std::uint8_t>(f.ascii);
    for (int cell = 1; cell <= 94; ++cell)
        if (row3_alnum(cell)) t[2][cell] = static_cast<std::uint8_t>(cell + 0x20);
    return t;
}
constexpr auto kToAscii = build_table();

} // namespace

void Normalise(std::uint8_t* rec, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        std::uint8_t* p = rec + i * kRecSize;
        if (p[0] != kMark || p[2] < 0x21 || p[2] > 0x23 || Tag_Plane(p[1]) != 1) continue;
        std::uint8_t cell = static_cast<std::uint8_t>(p[3] - 0x20);
        if (cell > 94) continue;
        std::uint8_t a = kToAscii[p[2] - 0x21][cell];
        if (a == 0) continue;
        p[1] = kTagByte;
        p[2] = 0;
        p[3] = a;
    }
}

} // namespace trv::jcode
