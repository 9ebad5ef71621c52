// The decoders of outside text around the converter: MIME words, quoted-
// printable, UTF-8, the charset named in a text and the HTML reduction.
#include "shared/base/base64.h"
#include "shared/jcode/internal.h"
#include "shared/jcode/jcode.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::uint8_t which = data[0];
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    switch (which % 7) {
    case 0: (void)trv::Mime_Jis_Dec(text); break;
    case 1: (void)trv::Mime_Utf8_Dec(text); break;
    case 2: {
        std::size_t bad = 0;
        std::string out = trv::jcode::Qp_Decode(text, &bad);
        if (out.size() > text.size() || (bad != std::string::npos && bad >= text.size())) std::abort();
        break;
    }
    case 3: {
        std::string out = trv::Utf8_Dec(text, "?");
        (void)trv::Utf8_Chk(text, which);
        if (out.size() > text.size()) std::abort();  // one "?" per bad byte at most
        break;
    }
    case 4: (void)trv::Save_Type_Chk(text, ""); break;
    case 5: {
        int errors = 0;
        std::string out = trv::jcode::Html_Reduce(text, &errors);
        if (errors < 0) std::abort();
        break;
    }
    case 6: {
        (void)trv::CodePage_Dec(text, trv::kCp50221);
        (void)trv::Mime_Base64_Decode(text);
        break;
    }
    }
    return 0;
}
