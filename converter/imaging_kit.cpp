#include "converter/imaging_kit.h"

#include <cmath>
#include <cstring>
#include <mutex>

#include <Magick++.h>

#include "converter/imaging_bmp.h"
#include "converter/imaging_gif.h"
#include "converter/page_names.h"
#include "shared/base/text_search.h"
#include "shared/files/fileops.h"
#include "shared/platform/fd_io.h"
#include "shared/runtime/log.h"

namespace trv {

namespace {

void init_kit() {
    static std::once_flag once;
    std::call_once(once, [] { Magick::InitializeMagick(nullptr); });
}

// The image library's reader for an extension. Reading with a named format
// from bytes, never from a file name, keeps the library from guessing a
// coder from the content or treating parts of the name as instructions.
std::string reader_of(const std::string& path) {
    const std::string ext = Str_UCase(Path_Split(path).ext);
    if (ext == ".BMP") return "BMP";
    if (ext == ".PNG") return "PNG";
    if (ext == ".JPG" || ext == ".JPEG") return "JPEG";
    if (ext == ".TIF" || ext == ".TIFF") return "TIFF";
    if (ext == ".GIF") return "GIF";
    if (ext == ".PCX") return "PCX";
    return "";
}

int fail(std::string& errMsg, int code, const std::string& file, const std::string& text) {
    errMsg = "LEAD ｴﾗｰ: '" + std::to_string(code) + "' - ﾌｧｲﾙ '" + file + "." + text;
    return code;
}

} // namespace

int FILE2GIF(const std::string& source, const std::string& target, std::string& errMsg, int zoom, int pixFlg) {
    errMsg.clear();
    const std::string format = reader_of(source);
    std::string bytes;
    if (format.empty() || Path_Read_All(source, bytes) != 0 || bytes.empty())
        return fail(errMsg, kGifLoadFailed, source, "のﾛｰﾄﾞ中にｴﾗｰ発生");
    const bool resize = zoom != 100 || pixFlg != 0;
    IndexedImage page;
    std::string gif;
    bool indexed = false;
    if (format == "BMP" && !resize) {
        // The engine's pages: read straight into their own palette, no colour reduction.
        std::string why;
        switch (Bmp_ReadIndexed(bytes, page, why)) {
        case BmpRead::Ok: indexed = true; break;
        case BmpRead::Damaged: return fail(errMsg, kGifLoadFailed, source, "のﾛｰﾄﾞ中にｴﾗｰ発生 (" + why + ")");
        case BmpRead::TooManyColours:
        case BmpRead::Unsupported: break;
        }
    }
    if (!indexed) {
        init_kit();
        Magick::Image image;
        image.quiet(true);
        try {
            Magick::Blob in(bytes.data(), bytes.size());
            image.magick(format);
            image.read(in);
        } catch (std::exception& e) {
            return fail(errMsg, kGifLoadFailed, source, std::string("のﾛｰﾄﾞ中にｴﾗｰ発生 (") + e.what() + ")");
        }
        try {
            if (resize) {
                const double w = static_cast<double>(image.columns()), h = static_cast<double>(image.rows());
                double nw = pixFlg ? zoom : w * zoom / 100.0;
                double nh = pixFlg ? h * zoom / w : h * zoom / 100.0;
                long iw = std::lround(nw), ih = std::lround(nh);
                if (iw < 1 || ih < 1 || iw > long{kGifMaxSide} || ih > long{kGifMaxSide})
                    return fail(errMsg, kGifBadSize, target, "のSave中にｴﾗｰ発生");
                Magick::Geometry size(static_cast<std::size_t>(iw), static_cast<std::size_t>(ih));
                size.aspect(true);  // exactly this size, as computed
                image.resize(size);
            }
            // A page of at most 256 colours keeps them exactly; only a page of
            // more (a photograph, a smooth gradient) is reduced, by the image
            // library's GIF writer, as transparency is.
            const std::size_t w = image.columns(), h = image.rows();
            std::vector<std::uint8_t> rgb;
            if (!image.matte() && w <= kGifMaxSide && h <= kGifMaxSide) {
                rgb.resize(w * h * 3);
                image.write(0, 0, w, h, "RGB", Magick::CharPixel, rgb.data());
                // A palette gathered from the pixels holds no unused entry.
                indexed = Palette_FromRgb(rgb.data(), static_cast<std::uint32_t>(w), static_cast<std::uint32_t>(h),
                                          3, page);
            }
            if (!indexed) {
                image.magick("GIF");
                Magick::Blob out;
                image.write(&out);
                gif.assign(static_cast<const char*>(out.data()), out.length());
            }
        } catch (std::exception& e) {
            return fail(errMsg, kGifSaveFailed, target, std::string("のSave中にｴﾗｰ発生 (") + e.what() + ")");
        }
    }
    if (indexed && !Gif_Encode(page, gif)) return fail(errMsg, kGifSaveFailed, target, "のSave中にｴﾗｰ発生");
    if (gif.empty()) return fail(errMsg, kGifSaveFailed, target, "のSave中にｴﾗｰ発生");
    if (int e = File_Replace_Keep_Mode(target, gif))
        return fail(errMsg, kGifSaveFailed, target,
                    std::string("のSave中にｴﾗｰ発生 (") + std::strerror(e) + ")");
    return 0;
}

int Gif_FromPages(const std::string& bmp, const std::string& gif) {
    int written = 0;
    for (int page = 1;; ++page) {
        std::string from = page == 1 ? bmp : Gs_PagePath(bmp, page);
        if (!File_Exist(from)) break;
        std::string to = page == 1 ? gif : Gs_PagePath(gif, page);
        std::string message;
        if (FILE2GIF(from, to, message, 100, 0) == 0) ++written;
        else Log_Err(message);
        File_Kill(from);
    }
    return written;
}

} // namespace trv
