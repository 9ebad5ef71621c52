// Page reader and converter: byte 0 picks the output mode, the rest is the
// input TIFF. The probes run on it too. Every output must count the pages the
// conversion wrote: all it began, less a page that stopped it; an input that
// stops it on its first page leaves no output.
#include <cstdio>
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
    std::remove(out.c_str());
    (void)fax_pages_vb(in.c_str());
    (void)fax_comptype_vb(in.c_str());
    const int32_t r = fax_cnv_vb(in.c_str(), out.c_str(), mode);
    const int32_t begun = trv::fax::State().page_cnt;
    if (r == M5133_CNV_OK || r == M5133_CNV_LATER_PAGE || (r == M5133_CNV_BAD_FILE && begun > 0)) {
        const int32_t written = begun - (r == M5133_CNV_OK ? 0 : 1);
        if (written == 0 ? !fax_fuzz::Get(out).empty() : fax_pages_vb(out.c_str()) != written) std::abort();
    }
    return 0;
}
