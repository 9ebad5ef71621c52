// Page append: the first two bytes give the target's length, the rest is
// target then source. A refused append must leave the target unchanged; a
// done one must count the pages of both.
#include <cstdlib>

#include "faxlib/include/m5133.h"
#include "fuzz_files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2 || size > 64 * 1024) return 0;
    size_t split = size_t(data[0] | data[1] << 8);
    data += 2, size -= 2;
    if (split > size) split = size;
    const std::string target = fax_fuzz::Put("c", data, split);
    const std::string source = fax_fuzz::Put("d", data + split, size - split);
    const int32_t target_pages = fax_pages_vb(target.c_str());
    const int32_t source_pages = fax_pages_vb(source.c_str());
    const int32_t r = fax_add_vb(target.c_str(), source.c_str());
    const std::string after = fax_fuzz::Get(target);
    if (r == M5133_ADD_BAD_FORMAT && after != std::string(reinterpret_cast<const char*>(data), split)) std::abort();
    if (r == M5133_ADD_OK && target_pages >= 0 && source_pages >= 0 &&
        fax_pages_vb(target.c_str()) != target_pages + source_pages)
        std::abort();
    return 0;
}
