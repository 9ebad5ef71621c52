#pragma once
// Pieces of the JCode unit that tests and fuzz targets reach directly: the
// pure cores of the decoders whose public forms also read files or report.
#include <cstddef>
#include <string>
#include <string_view>

namespace trv::jcode {

// Quoted-printable over bytes: "=XX" (either case) becomes the byte; a "="
// without two hexadecimal digits stays as it is. `first_bad` gets the offset
// of the first such "=" (npos when none). Soft line breaks must already be gone.
[[nodiscard]] std::string Qp_Decode(std::string_view bytes, std::size_t* first_bad);

// An HTML page reduced to its text: tags dropped, entities replaced, TABs and
// "{...}" spans removed, blank lines dropped, lines trimmed and joined with
// CR LF. `syntax_errors` counts "<" that opened before a tag closed.
[[nodiscard]] std::string Html_Reduce(const std::string& html, int* syntax_errors);

// ASCII case-insensitive search.
[[nodiscard]] std::size_t IFind(std::string_view hay, std::string_view needle, std::size_t from = 0);
// Text between the first `open` (case-insensitive) and the next `close` after it;
// `close` empty or missing: to the end. Empty when `open` is missing.
[[nodiscard]] std::string Between(const std::string& text, std::string_view open, std::string_view close);

// CP932 bytes -> ISO-2022-JP (code page 50221; 50220 widens half-width katakana)
// and back. The character mapping itself stays with the CP932 code page.
[[nodiscard]] std::string Cp932_To_Iso2022(std::string_view sjis, bool widen_kana);
[[nodiscard]] std::string Iso2022_To_Cp932(std::string_view jis);

} // namespace trv::jcode
