// The C ABI of libM5102_VC: argument checks, buffer filling, and the
// boundary that no C++ exception may cross.
#include "M5102_VC.h"

#include "http.h"
#include "hostinfo.h"
#include "md5.h"
#include "message.h"
#include "shortcut.h"

#include <climits>
#include <cstring>
#include <type_traits>

using namespace trv;

// Gives each export default visibility, so the shared object exports it even when other symbols
// are built hidden.
#define TRV_EXPORT __attribute__((visibility("default")))

// The public header's handler form and kinds are the message unit's own.
static_assert(std::is_same_v<MessageFn, M5102_VC_message_fn>);
// Kinds cross the ABI as plain numbers, so the enum must match the public macros value by value,
// including Warning at 3 with no 2; any mismatch stops the build.
static_assert(static_cast<int32_t>(MessageKind::Plain) == M5102_VC_MSG_PLAIN &&
              static_cast<int32_t>(MessageKind::Info) == M5102_VC_MSG_INFO &&
              static_cast<int32_t>(MessageKind::Warning) == M5102_VC_MSG_WARNING &&
              static_cast<int32_t>(MessageKind::Error) == M5102_VC_MSG_ERROR);

namespace {

// Runs `body` and turns any exception into `on_error`, so each export keeps its documented failure
// code and nothing is thrown across the extern "C" boundary.
template <class F>
int32_t guarded(int32_t on_error, F&& body) noexcept {
    try {
        return body();
    } catch (...) {
        return on_error;
    }
}

// What a caller's buffer of `size` bytes takes: size - 1 bytes and a NUL.
std::size_t room(int32_t size) { return size > 0 ? static_cast<std::size_t>(size) - 1 : 0; }

// Relies on `text` holding at most room(size) bytes, which callers ensure by capping the fetch at
// room(size); for size 10, at most 9 bytes are copied and the NUL lands at index 9.
void fill(char* buf, int32_t size, const std::string& text) {
    if (!buf || size <= 0) return;
    std::memcpy(buf, text.data(), text.size());
    buf[text.size()] = '\0';
}

int32_t post(const char* url, std::string body, const char* type, char* buf, int32_t size) {
    std::string answer;
    int r = Http_Post(url, body, type, room(size), answer);
    if (r == kPostOk) fill(buf, size, answer);
    return r;
}

} // namespace

extern "C" {

TRV_EXPORT int32_t WWW_GET(const char* url, char* buf, int32_t size) {
    if (!url) return -1;
    return guarded(-1, [&] {
        std::string answer;
        // Without a buffer the cap is 0, so the answer is dropped at once and the result only
        // tells whether the URL opened.
        if (!Http_Get(url, buf ? room(size) : 0, answer)) return -1;
        fill(buf, size, answer);
        return 0;
    });
}

TRV_EXPORT int32_t WWW_FILE(const char* url, const char* path, int32_t min_len) {
    if (!url || !path || !*path) return -1;
    return guarded(-1, [&] { return Http_GetFile(url, path, min_len); });
}

TRV_EXPORT int32_t WWW_POST(const char* url, const char* body, char* buf, int32_t size) {
    if (!url) return kPostNoConnection;
    return guarded(kPostNoClient, [&] { return post(url, body ? body : "", kPostFormType, buf, size); });
}

TRV_EXPORT int32_t WWW_POST_MULTI(const char* url, const unsigned char* body, int32_t len, char* buf,
                                  int32_t size) {
    if (!url) return kPostNoConnection;
    // A negative length, or a positive one with no body, fails as no request before any connection
    // is tried.
    if (len < 0 || (len > 0 && !body)) return kPostNoRequest;
    return guarded(kPostNoClient, [&] {
        return post(url, std::string(reinterpret_cast<const char*>(body), static_cast<std::size_t>(len)),
                    kPostMultiType, buf, size);
    });
}

TRV_EXPORT int32_t WWW_HOST(char* buf) {
    if (!buf) return -1;
    return guarded(-1, [&] { return Host_To_Buffer(Local_Host_Name(), buf); });
}

TRV_EXPORT int32_t WWW_IP(char* buf) {
    if (!buf) return -1;
    return guarded(-1, [&] { return Host_Ip_To_Buffer(Local_Host_Name(), buf); });
}

TRV_EXPORT int32_t DISK_FREE(const char* path) {
    if (!path) return -1;
    return guarded(-1, [&] {
        long long bytes = Volume_Free_Bytes(path);
        if (bytes < 0) return -1;
        // Decimal megabytes, truncated: 2,500,000,000 free bytes give 2500, and the cap applies
        // only beyond about 2.1e15 bytes.
        long long mb = bytes / 1000000;
        return static_cast<int32_t>(mb > INT32_MAX ? INT32_MAX : mb);
    });
}

TRV_EXPORT int32_t CreateShortCut(const char* link_path, const char* target, const char* args, int32_t) {
    // The guarded result is discarded and 0 is returned either way, so a caller learns of a
    // failure only through the reported message.
    guarded(0, [&] {
        Shortcut_Create(link_path ? link_path : "", target ? target : "", args ? args : "");
        return 0;
    });
    return 0;
}

TRV_EXPORT int32_t MD5(char* out, const char* path) {
    if (!out || !path) return -1;
    return guarded(-1, [&] {
        char text[33];
        if (!Md5_File(path, text)) return -1;
        // Copies all 33 bytes, the 32 digits and their NUL, so `out` must hold 33.
        std::memcpy(out, text, sizeof text);
        return 0;
    });
}

TRV_EXPORT int32_t M5102_VC_SetMessageHandler(M5102_VC_message_fn fn, void* user) {
    Message_Handler_Set(fn, user);
    return 0;
}

} // extern "C"
