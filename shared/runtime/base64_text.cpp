#include "shared/runtime/base64_text.h"

#include "shared/base/codepage.h"
#include "shared/base/errmap.h"
#include "shared/runtime/error_report.h"
#include "shared/runtime/libload.h"

#include <utility>

namespace trv {

namespace {

// Calls one of the utility library's Base64 exports; `decode` sizes and cuts as the decoder needs.
int base64_call(const char* symbol, const char* where, std::string& out, const std::string& in, bool decode) {
    using Fn = int(char*, char*, int);
    out.clear();
    if (in.empty()) return 0;
    Fn* fn = Lib_Func<Fn>(kLibUtil, symbol);
    if (!fn) return kErrFileNotFound; // Lib_Symbol has reported it
    std::string input = in;           // the decoder works on its input in place
    std::size_t n = in.size();
    // The decoder writes whole groups of 3 bytes, a started last group too.
    std::string buf(decode ? 3 * ((n + 3) / 4) : 4 * ((n + 2) / 3) + 1, '\0');
    int r = fn(buf.data(), input.data(), static_cast<int>(n));
    if (decode) {
        if (r < 0 || static_cast<std::size_t>(r) > buf.size()) {
            VB_Err(kErrProcCall, Err_Description(kErrProcCall), std::string(where) + " - " + std::to_string(n), 0);
            return kErrProcCall;
        }
        buf.resize(static_cast<std::size_t>(r));
    } else {
        buf.resize(4 * ((n + 2) / 3));
    }
    out = std::move(buf);
    return 0;
}

} // namespace

int Base64_Encode(std::string& out, const std::string& in) {
    return base64_call("base64_encode", "Base64_Encode ", out, in, false);
}

int Base64b_Encode(std::string& out, const std::string& in) {
    return base64_call("base64b_encode", "Base64b_Encode ", out, in, false);
}

int Base64_Decode(std::string& out, const std::string& in) {
    return base64_call("base64_decode", "Base64_Decode ", out, in, true);
}

int Base64b_Decode(std::string& out, const std::string& in) {
    return base64_call("base64b_decode", "Base64b_Decode ", out, in, true);
}

std::string Base64_Encode_STR(const std::string& text) {
    std::string out;
    if (Base64_Encode(out, Ansi_FromUtf8(text)) != 0) return {};
    return out;
}

std::string Base64_Decode_str(const std::string& text) {
    std::string out;
    if (Base64_Decode(out, Ansi_FromUtf8(text)) != 0) return {};
    return Ansi_ToUtf8(out);
}

} // namespace trv
