#pragma once
// The one-dimensional run-length codes of ITU-T T.4 (Modified Huffman): for
// each colour the terminating codes of runs 0..63 and the make-up codes of
// runs 64..1728 in steps of 64. The extended make-up codes (1792..2560) are
// left out, so the output needs no decoder support for them: the coder
// splits longer runs with a zero-length run of the other colour.
#include <cstdint>

namespace trv::fax {

struct MhCode {
    uint16_t bits; // the code, right-aligned; its first bit is the highest of `len`
    uint8_t len;   // length in bits
};

inline constexpr int kMhMaxMakeUp = 1728;

// Terminating code of a run of 0..63 dots.
[[nodiscard]] const MhCode& Mh_Terminating(bool black, int run);
// Make-up code of a run of 64..1728 dots, a multiple of 64.
[[nodiscard]] const MhCode& Mh_MakeUp(bool black, int run);

// The end-of-line code 000000000001.
inline constexpr MhCode kMhEol{0x001, 12};

} // namespace trv::fax
