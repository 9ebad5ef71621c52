#pragma once
// The suite's reversible text cipher: an XOR key stream made of a fixed
// 128-byte pad and a key text, and the letter form that writes every byte as
// two letters "a".."p" so that enciphered values fit on a line of a text file.
//
// Byte arrays are std::string holding raw bytes. Texts are UTF-8; the cipher
// works on their CP932 bytes (a full-width character counts as two bytes).
#include <cstddef>
#include <string>

namespace trv {

// The fixed 128-byte pad, identical in every program of the suite.
inline constexpr std::size_t kAngoPadLen = 128;
[[nodiscard]] const std::string& Ango_Pad();

// The 128-byte key stream of a key text (the pad alone for an empty key).
[[nodiscard]] std::string Ango_KeyStream(const std::string& key);

// XORs `data` in place with the key stream of `key`, repeating every 128 bytes.
// Applying it twice restores the data.
void Ango_Xor(std::string& data, const std::string& key);

// Letter form: every byte b becomes 'a'+(b>>4), 'a'+(b&15). `out` is replaced.
// Returns 0: callers test an error number, but nothing can fail here.
int ByteToAscii36x2(std::string& out, const std::string& in);

// Back from the letter form: count = len/2 rounded half to even; a missing or
// out-of-range pair gives a zero byte. With count 0 `out` is left untouched.
// Never fails; returns 0.
int ByteToAscii36y2(std::string& out, const std::string& in);

// Enciphered string: letters of the XORed CP932 bytes of `text`. A text with
// fewer characters than the key is first padded with spaces up to the key's
// length (converter form; the mail sender's form does not pad). "" for "".
[[nodiscard]] std::string Ango_Str_Enc(const std::string& text, const std::string& key);
// Clear text back from an enciphered string: NULs removed and spaces trimmed at
// both ends (converter form; the mail sender's form does not trim). "" for "".
[[nodiscard]] std::string Ango_Str_Dec(const std::string& letters, const std::string& key);

// Letter form of a text's CP932 bytes, no XOR ("" for "").
[[nodiscard]] std::string Str_ToAscii36x2(const std::string& text);
// The text back from its letter form, no XOR.
[[nodiscard]] std::string Str_FromAscii36y2(const std::string& letters);

// XORs `data` in place with the letter form of the key text, repeating (no pad).
void Ango_Xor36(std::string& data, const std::string& key);

} // namespace trv
