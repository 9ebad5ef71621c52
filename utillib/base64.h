#pragma once
// Base64 over raw byte buffers in two alphabets. The codecs know nothing of
// lines: the encoder writes no line breaks and the decoder skips none.
#include <cstddef>
#include <cstdint>

namespace trv {

enum class B64 { Standard, Variant };

// Characters the encoder writes for n bytes: 4 * ceil(n / 3).
[[nodiscard]] constexpr std::size_t Base64_EncodedLen(std::size_t n) { return (n + 2) / 3 * 4; }

// Writes Base64_EncodedLen(n) characters to `out`; no terminator.
void Base64_Encode(char* out, const std::uint8_t* in, std::size_t n, B64 alphabet);

// Bytes the decoder may write for n input characters: 3 for every started group
// of four before the first pad character (n is an upper bound for that count).
[[nodiscard]] constexpr std::size_t Base64_DecodeRoom(std::size_t m) { return (m + 3) / 4 * 3; }

// Decodes n characters. The characters up to the first pad character are
// replaced by their 6-bit values in `in`; any other character keeps its byte
// and is decoded as if it were a value. Whole groups of 3 bytes are written to
// `out` (Base64_DecodeRoom of the length before the pad); nothing is read past
// in[n - 1] (missing characters of the last group count as 0). Returns the
// number of decoded bytes.
[[nodiscard]] std::size_t Base64_Decode(std::uint8_t* out, std::uint8_t* in, std::size_t n, B64 alphabet);

// Keeps the codecs on their portable code (tests compare the two paths).
void Base64_Wide_Disable(bool off);

} // namespace trv
