#pragma once
// Wide (AVX2) paths of the Base64 codecs. Each handles a leading run of whole
// blocks and returns how far it got; the portable code finishes the rest, and
// takes over wherever a block holds a character outside the alphabet.
#include <cstddef>
#include <cstdint>

namespace trv {

// True when the processor runs the wide paths.
[[nodiscard]] bool Base64_Wide_Available();

// Encodes whole blocks of 24 bytes while at least 28 input bytes remain.
// Returns the number of input bytes consumed (a multiple of 3); `out` gets 4/3 as many characters.
std::size_t Base64_Encode_Wide(char* out, const std::uint8_t* in, std::size_t n, char c62, char c63);

// Decodes whole blocks of 32 characters (8 groups) out of `groups` full groups,
// leaving at least 3 groups for the portable code so that the 32-byte stores
// stay inside the output. Each block's characters are rewritten in place to
// their values. Stops at the first block holding a character outside the
// alphabet. Returns the number of groups done.
std::size_t Base64_Decode_Wide(std::uint8_t* out, std::uint8_t* in, std::size_t groups, char c62, char c63);

} // namespace trv
