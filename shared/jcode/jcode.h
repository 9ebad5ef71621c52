#pragma once
// Japanese text encodings: Shift_JIS, ISO-2022-JP (JIS), EUC-JP and UTF-8.
//
// Byte arrays are std::string holding raw bytes; "text" is the programs' UTF-8
// text. Charset names: "SJIS", "JIS", "EUC", "UTF8" (also "UTF" as a source)
// and, as a target, "VBS" (the programs' own text, UTF-8; "UTF8" is accepted
// as a target with the same meaning).
//
// Two routes exist side by side: the platform code pages (CP932, the
// ISO-2022-JP forms 50220/50221, UTF-7, UTF-8) and the byte-level converter,
// which decodes into 4-byte records, normalises full-width ASCII and encodes
// again (Shift_JIS-2004, EUC-JIS-2004 and JIS X 0213 escapes).
#include <optional>
#include <string>
#include <string_view>

namespace trv {

// Converts `bytes` in place to `target`. `source` empty: detected by
// Jcode_Chk and written back. Routes:
//   source "SJIS", target "JIS"       -> CP932 text, then code page 50221;
//   source "UTF"/"UTF8"                -> UTF-8 decoded (bad bytes dropped), then as
//                                         SJIS text to the target ("VBS": the text itself);
//   anything else                      -> byte-level route (decoder of the source,
//                                         normaliser, encoder of the target).
// A source other than SJIS/EUC/JIS is taken as records already. An unknown
// target leaves the bytes unchanged. Returns the source name used; empty for
// the platform routes. `option` has no effect (kept for callers).
std::string Jcode_Conv(std::string& bytes, const std::string& target, std::string& source, int option = 0);

// Guesses "JIS", "EUC" or "SJIS" from at most the first 2001 bytes; empty for
// fewer than two bytes.
[[nodiscard]] std::string Jcode_Chk(std::string_view bytes);

// UTF-8 bytes -> text. Sequences of one to three bytes (the Basic Multilingual
// Plane) are kept; every other byte (stray continuation, overlong form,
// surrogate, four-byte or cut sequence) becomes `replacement` ("" drops it).
// A byte-order mark stays in the text.
[[nodiscard]] std::string Utf8_Dec(std::string_view bytes, const std::string& replacement);
// Text -> UTF-8 bytes (no byte-order mark). Returns the byte count.
long Utf8_Enc(std::string_view text, std::string& bytes);
// True when the first `count` bytes are well-formed UTF-8 holding more than one
// multi-byte sequence (leads 0xC0-0xFD announce one to five continuation bytes).
[[nodiscard]] bool Utf8_Chk(std::string_view bytes, std::size_t count);

// Platform code pages: one pair per code page.
enum CodePage : int { kCp932 = 932, kCp50220 = 50220, kCp50221 = 50221, kCpUtf7 = 65000, kCpUtf8 = 65001 };
// Text -> bytes of the code page. A character the page cannot hold becomes "?".
[[nodiscard]] std::string CodePage_Enc(std::string_view text, int code_page);
// Bytes of the code page -> text.
[[nodiscard]] std::string CodePage_Dec(std::string_view bytes, int code_page);
[[nodiscard]] inline std::string Cp932_Enc(std::string_view t) { return CodePage_Enc(t, kCp932); }
[[nodiscard]] inline std::string Cp932_Dec(std::string_view b) { return CodePage_Dec(b, kCp932); }
[[nodiscard]] inline std::string Cp50220_Enc(std::string_view t) { return CodePage_Enc(t, kCp50220); }
[[nodiscard]] inline std::string Cp50220_Dec(std::string_view b) { return CodePage_Dec(b, kCp50220); }
[[nodiscard]] inline std::string Cp50221_Enc(std::string_view t) { return CodePage_Enc(t, kCp50221); }
[[nodiscard]] inline std::string Cp50221_Dec(std::string_view b) { return CodePage_Dec(b, kCp50221); }
[[nodiscard]] inline std::string Utf7_Enc(std::string_view t) { return CodePage_Enc(t, kCpUtf7); }
[[nodiscard]] inline std::string Utf7_Dec(std::string_view b) { return CodePage_Dec(b, kCpUtf7); }
[[nodiscard]] inline std::string CpUtf8_Enc(std::string_view t) { return CodePage_Enc(t, kCpUtf8); }
[[nodiscard]] inline std::string CpUtf8_Dec(std::string_view b) { return CodePage_Dec(b, kCpUtf8); }

// MIME header words.
// "=?iso-2022-jp?B?" + Base64 of the text in code page 50221 + "?="; "" for "".
[[nodiscard]] std::string Mime_Jis_Enc(std::string_view text);
// The first "?iso-2022-jp?B?" word decoded (only that word is returned);
// text without such a word comes back unchanged.
[[nodiscard]] std::string Mime_Jis_Dec(const std::string& text);
// Every "=?utf-8?B?" word decoded and joined; text outside the words is
// dropped; text without such a word comes back unchanged.
[[nodiscard]] std::string Mime_Utf8_Dec(const std::string& text);

// Text of a MIME charset as UTF-8. Knows the aliases mailers write
// ("ks_c_5601-1987", "x-sjis", "shift-jis", "cp932", "windows-31j", ...);
// ISO-2022-JP and Shift_JIS are read with the vendor rows. Bytes that are not
// UTF-8 in a UTF-8 or ASCII text become U+FFFD. Nothing for an unknown charset.
[[nodiscard]] std::optional<std::string> Charset_Dec(std::string_view bytes, std::string_view charset);
// The same, an unknown charset read as UTF-8.
[[nodiscard]] std::string Charset_Dec_Or_Utf8(std::string_view bytes, std::string_view charset);

// A header value with its RFC 2047 encoded words ("=?charset?B|Q?...?=")
// decoded to UTF-8 and the rest kept. Each word is decoded on its own, so the
// "=" padding of one Base64 word never cuts the next; blanks between two
// encoded words are dropped. Malformed words stay as they stand.
[[nodiscard]] std::string Mime_Words_Dec(std::string_view text);

// Quoted-printable: soft line breaks removed, "=XX" pairs decoded, the text
// taken as CP932 bytes. A malformed pair keeps its bytes as they are and is
// reported (VB_Err, where "QP_Dec"). Writes `bytes`; returns the byte count.
long QP_Dec(std::string& bytes, const std::string& text);

// The charset a text names ("Content-Type ... charset=..."), else `dflt`
// ("SJIS" when `dflt` is empty).
[[nodiscard]] std::string Save_Type_Chk(const std::string& text, const std::string& dflt);

} // namespace trv
