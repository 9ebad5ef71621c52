#include "converter/imaging_kit.h"

#include <cmath>
#include <cstring>
#include <mutex>

#include <Magick++.h>

#include "converter/page_names.h"
#include "shared/fileops.h"
#include "shared/log.h"
#include "shared/platform/fd_io.h"
#include "shared/text_search.h"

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
    errMsg = "IMG ｴﾗｰ: '" + std::to_string(code) + "' - ﾌｧｲﾙ '" + file + "." + text;
    return code;
}

} // namespace

int FILE2GIF(const std::string& source, const std::string& target, std::string& errMsg, int zoom, int pixFlg) {
    errMsg.clear();
    init_kit();
    Magick::Image image;
    image.quiet(true);
    try {
        const std::string format = reader_of(source);
        std::string bytes;
        if (format.empty() || Path_Read_All(source, bytes) != 0 || bytes.empty())
            return fail(errMsg, kGifLoadFailed, source, "のﾛｰﾄﾞ中にｴﾗｰ発生");
        Magick::Blob in(bytes.data(), bytes.size());
        image.magick(format);
        image.read(in);
    } catch (std::exception& e) {
        return fail(errMsg, kGifLoadFailed, source, std::string("のﾛｰﾄﾞ中にｴﾗｰ発生 (") + e.what() + ")");
    }
    try {
        if (zoom != 100 || pixFlg != 0) {
            const double w = static_cast<double>(image.columns()), h = static_cast<double>(image.rows());
            double nw = pixFlg ? zoom : w * zoom / 100.0;
            double nh = pixFlg ? h * zoom / w : h * zoom / 100.0;
            long iw = std::lround(nw), ih = std::lround(nh);
            if (iw < 1 || ih < 1) return fail(errMsg, kGifBadSize, target, "のSave中にｴﾗｰ発生");
            Magick::Geometry size(static_cast<std::size_t>(iw), static_cast<std::size_t>(ih));
            size.aspect(true);  // exactly this size, as computed
            image.resize(size);
        }
        image.magick("GIF");
        image.quantizeColors(256);
        image.quantize();
        Magick::Blob out;
        image.write(&out);
        std::string_view gif(static_cast<const char*>(out.data()), out.length());
        if (gif.empty()) return fail(errMsg, kGifSaveFailed, target, "のSave中にｴﾗｰ発生");
        if (int e = File_Replace_Atomic(target, gif))
            return fail(errMsg, kGifSaveFailed, target, std::string("のSave中にｴﾗｰ発生 (") + std::strerror(e) + ")");
    } catch (std::exception& e) {
        return fail(errMsg, kGifSaveFailed, target, std::string("のSave中にｴﾗｰ発生 (") + e.what() + ")");
    }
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
