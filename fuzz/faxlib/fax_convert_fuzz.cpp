// Page reader and converter: byte 0 picks the output mode, the rest is the
// input TIFF. The probes run on it too, and every output must count as many
// pages as the conversion began.
#include <cstdlib>

#include "faxlib/fax_state.h"
#include "faxlib/include/m5133.h"
#include "fuzz_files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > 64 * 1024) return 0;
    static const int32_t kModes[] = {0, 1, 2, 3, 9};
    const int32_t mode = kModes[data[0] % 5];
    const std::string in = fax_fuzz::Put("a", data + 1, size - 1);
    const std::string out = fax_fuzz::Path("b");
    (void)fax_pages_vb(in.c_str());
    (void)fax_comptype_vb(in.c_str());
    const int32_t r = fax_cnv_vb(in.c_str(), out.c_str(), mode);
    if (r == M5133_CNV_OK || r == M5133_CNV_LATER_PAGE) {
        const int32_t written = trv::fax::State().page_cnt - (r == M5133_CNV_LATER_PAGE ? 1 : 0);
        if (fax_pages_vb(out.c_str()) != written) std::abort();
    }
    return 0;
}
