#pragma once
// GIF output: an image (the BMP that Ghostscript writes) loaded, resized by a
// percentage or to a width, and written as a palette GIF. A page keeps its
// own colours when it has at most 256 (a bilevel page is written with a
// two-colour table, a grey one with its greys); only a page of more colours
// is reduced to 256.
#include <string>

namespace trv {

// Results of FILE2GIF besides 0 (done).
inline constexpr int kGifLoadFailed = 1;   // unreadable source or unsupported format
inline constexpr int kGifSaveFailed = 2;   // the GIF could not be made or written
inline constexpr int kGifBadSize = 3;      // a zoom giving no pixels

// Loads `source` (BMP, PNG, JPEG, TIFF, GIF or PCX by its extension), resizes
// it when `zoom` is not 100 or `pixFlg` is set (pixFlg 0: zoom is a
// percentage of both sides; else zoom is the new width in pixels and the
// height keeps the aspect ratio), and writes the first page as a GIF to
// `target`, replacing it atomically (an existing target keeps its permission
// bits). 0 done; else an error code above with `errMsg` ("LEAD ｴﾗｰ: '<code>'
// - ﾌｧｲﾙ '<file>.<what>") saying which file failed. Nothing is written on failure.
[[nodiscard]] int FILE2GIF(const std::string& source, const std::string& target, std::string& errMsg, int zoom,
                           int pixFlg);

// GIF output of a conversion: the pages a single-page device wrote (`bmp`,
// then "<base>_2<ext>", "<base>_3<ext>" ... beside it) become `gif`,
// "<gif base>_2.GIF" ... at full size; each BMP is removed after its page.
// Returns the number of GIF pages written (0: none; the reason is logged).
int Gif_FromPages(const std::string& bmp, const std::string& gif);

} // namespace trv
