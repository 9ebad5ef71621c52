#pragma once
// The byte-level converter's neutral form: every character is a 4-byte record
//   [0] 0x7E  (start mark; an encoder skips any group without it)
//   [1] set tag
//   [2] row + 0x20 (two-byte sets) | 0 or the set letter (one-byte sets)
//   [3] cell + 0x20 (two-byte sets) | the byte itself (one-byte sets)
// Decoders append records, the normaliser rewrites them in place, encoders
// consume them. The stages work on caller-owned buffers so the converter can
// run them chunk by chunk with a fixed amount of memory.
#include "shared/jcode/sjis2004.h"  // Sjis_FromRowCell, Sjis_ToRowCell

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace trv::jcode {

inline constexpr std::uint8_t kMark = 0x7E;
inline constexpr std::size_t kRecSize = 4;

enum Tag : std::uint8_t {
    kTagByte = 0,       // single byte, unchanged
    kTagPlane1 = 1,     // JIS X 0213 plane 1 (includes JIS X 0208)
    kTagPlane2 = 2,     // JIS X 0213 plane 2
    kTagPlane1b = 13,   // counted as plane 1 by the encoders and the normaliser
    kTag1978 = 14,      // JIS C 6226-1978          (ESC $ @)
    kTag1983 = 16,      // JIS X 0208-1983          (ESC $ B)
    kTag1990 = 17,      // JIS X 0208-1990          (ESC & @ ESC $ B)
    kTag0212 = 18,      // JIS X 0212               (ESC $ ( D)
    kTagX0213P2 = 19,   // JIS X 0213 plane 2       (ESC $ ( P)
    kTagNamed = 0xA8,   // one byte of a named set: [2] is 'B', 'J' or 'I'
};

// Set letters of kTagNamed records.
inline constexpr std::uint8_t kSetAscii = 'B';
inline constexpr std::uint8_t kSetRoman = 'J';  // JIS X 0201 Roman
inline constexpr std::uint8_t kSetKana = 'I';   // JIS X 0201 katakana, [3] = 0x21..0x5F

// 0 one-byte record, 1 plane 1, 2 plane 2, 3 unknown tag (skipped).
[[nodiscard]] int Tag_Plane(std::uint8_t tag);

// Decoders. Each reads in[pos..n) and writes whole records into rec (room for
// `cap` records), advancing pos; it stops when the input ends or rec is full,
// always at a character boundary. Returns the number of records written.
struct JisDecodeState {
    std::uint8_t tag = kTagNamed;     // current set: kTagNamed (one-byte) or a two-byte tag
    std::uint8_t letter = kSetAscii;  // one-byte set letter
    bool announced_1990 = false;      // ESC & @ seen, waiting for its ESC $ B
};
std::size_t Decode_Sjis(const std::uint8_t* in, std::size_t n, std::size_t& pos, std::uint8_t* rec, std::size_t cap);
std::size_t Decode_Euc(const std::uint8_t* in, std::size_t n, std::size_t& pos, std::uint8_t* rec, std::size_t cap);
std::size_t Decode_Jis(const std::uint8_t* in, std::size_t n, std::size_t& pos, std::uint8_t* rec, std::size_t cap,
                       JisDecodeState& st);

// Full-width forms of ASCII characters in plane-1 records become tag-0 ASCII bytes.
void Normalise(std::uint8_t* rec, std::size_t count);

// Encoders. `out` needs room for kMaxOutPerRec bytes per record (plus
// kMaxJisTail for Encode_Jis_End). Return the number of bytes written.
inline constexpr std::size_t kMaxOutPerRec = 6;  // ESC ( I + byte, ESC $ ( O + two bytes
inline constexpr std::size_t kMaxJisTail = 3;
struct JisEncodeState {
    int mode = 0;  // 0 ASCII, 1 plane 1, 2 plane 2, 3 half-width katakana
};
std::size_t Encode_Sjis(const std::uint8_t* rec, std::size_t count, std::uint8_t* out);
std::size_t Encode_Euc(const std::uint8_t* rec, std::size_t count, std::uint8_t* out);
std::size_t Encode_Jis(const std::uint8_t* rec, std::size_t count, std::uint8_t* out, JisEncodeState& st);
// Returns to ASCII at the end of the output when needed.
std::size_t Encode_Jis_End(std::uint8_t* out, JisEncodeState& st);

// The byte-level route: decoder of `source` ("SJIS", "EUC", "JIS"; any other
// name reads the bytes as records), normaliser, encoder of `target` ("SJIS",
// "EUC", "JIS", "VBS"/"UTF8" = SJIS widened to text). Runs in chunks, so it
// needs the input, the output and a fixed 40 KB. False for an unknown target
// (`out` untouched).
[[nodiscard]] bool ByteLevel_Convert(std::string_view in, std::string_view source, std::string_view target,
                                     std::string& out);
// The same with the record stages run chunk by chunk for every pair of names
// (ByteLevel_Convert takes a direct path for SJIS -> EUC that gives the same bytes).
[[nodiscard]] bool ByteLevel_Convert_Records(std::string_view in, std::string_view source, std::string_view target,
                                             std::string& out);
// Direct routes from Shift_JIS: tables made at first use by running the staged
// route over every code, so they give the same bytes at table speed.
enum class DirectRoute {
    SjisToEuc,       // the byte-level route to EUC
    SjisToJis,       // the byte-level route to JIS
    SjisToJis50221,  // code page 50221: the code page there and back, then the framing
};
struct DirectState {
    std::size_t pos = 0;  // next input byte
    int mode = 0;         // JIS routes: the set the output is in
    bool done = false;    // the whole input is written (and the JIS output back in ASCII)
};
inline constexpr std::size_t kDirectMinRoom = 64;
// False when the route's table could not be made; the caller then takes the stages.
[[nodiscard]] bool Direct_Available(DirectRoute r);
// Converts from in[st.pos] into out (room for cap >= kDirectMinRoom bytes) until
// the input is done or the room runs low. Returns the number of bytes written;
// call again with fresh room until st.done.
[[nodiscard]] std::size_t Direct_Step(DirectRoute r, const std::uint8_t* in, std::size_t n, DirectState& st,
                                      std::uint8_t* out, std::size_t cap);
// The whole input, appended to `out`.
void Direct_Convert(DirectRoute r, std::string_view in, std::string& out);
// The staged code-page 50221 route the table is made from.
[[nodiscard]] std::string Sjis_To_Jis_Cp50221_Stages(std::string_view sjis);

} // namespace trv::jcode
