// A BMP handed to the GIF output is outside data: whatever its bytes, the
// reader ends, and what it accepts is a whole image whose every index lies in
// a palette of at most 256 colours, which the GIF coder writes.
#include "converter/imaging_bmp.h"
#include "converter/imaging_gif.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    trv::IndexedImage image;
    std::string why;
    const trv::BmpRead r =
        trv::Bmp_ReadIndexed(std::string_view(reinterpret_cast<const char*>(data), size), image, why);
    if (r == trv::BmpRead::Damaged && why.empty()) std::abort();
    if (r != trv::BmpRead::Ok) return 0;
    if (image.width < 1 || image.height < 1 || image.width > trv::kGifMaxSide || image.height > trv::kGifMaxSide ||
        image.pixels.size() != std::size_t{image.width} * image.height || image.palette.empty() ||
        image.palette.size() > 256)
        std::abort();
    for (std::uint8_t p : image.pixels)
        if (p >= image.palette.size()) std::abort();
    std::string gif;
    if (!trv::Gif_Encode(image, gif) || gif.compare(0, 6, "GIF89a") != 0 || gif.back() != ';') std::abort();
    return 0;
}
