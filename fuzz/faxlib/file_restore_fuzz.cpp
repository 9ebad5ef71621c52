// Whole-file restore of any bytes; whatever restores must compress and
// restore again to the same bytes.
#include <cstdlib>

#include "faxlib/include/m5133.h"
#include "fuzz_files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 64 * 1024) return 0;
    const std::string packed = fax_fuzz::Put("a", data, size);
    const std::string restored = fax_fuzz::Path("b");
    std::remove(restored.c_str());
    const int32_t d = file_uncomp_vb(packed.c_str(), restored.c_str());
    if (d <= 0) return 0;
    const std::string first = fax_fuzz::Get(restored);
    if (first.size() != size_t(d)) std::abort();
    const std::string again = fax_fuzz::Path("c");
    if (file_comp_vb(restored.c_str(), again.c_str()) <= 0) std::abort();
    if (file_uncomp_vb(again.c_str(), packed.c_str()) != d || fax_fuzz::Get(packed) != first) std::abort();
    return 0;
}
