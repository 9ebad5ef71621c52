// The C ABI of libm5102: argument checks, buffer filling, and the boundary
// that no C++ exception may cross. The work is done by the units beside this file.
#include "m5102.h"

#include "base64.h"
#include "filetime.h"
#include "letters.h"
#include "md5.h"
#include "message.h"
#include "stdio_x2.h"
#include "upload.h"
#include "webitems.h"

#include <climits>
#include <cstring>
#include <type_traits>
#include <new>
#include <sys/sysinfo.h>

using namespace trv;

// Exports each marked function from the shared library whatever the build's default symbol
// visibility.
#define TRV_EXPORT __attribute__((visibility("default")))

// The public header's handler form and kinds are the message unit's own.
static_assert(std::is_same_v<MessageFn, m5102_message_fn>);
// The numbers must match exactly, because kinds are passed across the boundary by a plain cast.
static_assert(static_cast<int32_t>(MessageKind::Plain) == M5102_MSG_PLAIN &&
              static_cast<int32_t>(MessageKind::Info) == M5102_MSG_INFO &&
              static_cast<int32_t>(MessageKind::Warning) == M5102_MSG_WARNING &&
              static_cast<int32_t>(MessageKind::Error) == M5102_MSG_ERROR);

namespace {

// Runs `body`; running out of memory gives `on_memory`, any other escaping exception `on_error`.
template <class F>
int32_t guarded(int32_t on_error, int32_t on_memory, F&& body) noexcept {
    // Being noexcept, the wrapper catches everything the body throws, so the C caller sees only a
    // return code.
    try {
        return body();
    } catch (const std::bad_alloc&) {
        return on_memory;
    } catch (...) {
        return on_error;
    }
}

// Copies the text together with its terminator; `out` must have room for text.size() + 1 bytes,
// which is not checked here.
void put_text(char* out, const std::string& text) { std::memcpy(out, text.c_str(), text.size() + 1); }

} // namespace

extern "C" {

// ---- Base64 -----------------------------------------------------------------

TRV_EXPORT int32_t base64_encode(char* out, const unsigned char* in, int32_t n) {
    // A count of zero or less, or a null buffer, writes nothing; the result is 0 in every case.
    // `out` needs Base64_EncodedLen(n) characters and gets no terminator: n = 4 writes 8.
    if (n > 0 && out && in) Base64_Encode(out, in, static_cast<std::size_t>(n), B64::Standard);
    return 0;
}

TRV_EXPORT int32_t base64b_encode(char* out, const unsigned char* in, int32_t n) {
    if (n > 0 && out && in) Base64_Encode(out, in, static_cast<std::size_t>(n), B64::Variant);
    return 0;
}

// `in` is rewritten in place. For the four characters "TWE=", the pad is found at 3, so there are
// no full groups and a rest of 3, which returns (3 + 1) / 2 = 2 bytes.
TRV_EXPORT int32_t base64_decode(unsigned char* out, unsigned char* in, int32_t n) {
    if (n <= 0 || !out || !in) return 0;
    return static_cast<int32_t>(Base64_Decode(out, in, static_cast<std::size_t>(n), B64::Standard));
}

TRV_EXPORT int32_t base64b_decode(unsigned char* out, unsigned char* in, int32_t n) {
    if (n <= 0 || !out || !in) return 0;
    return static_cast<int32_t>(Base64_Decode(out, in, static_cast<std::size_t>(n), B64::Variant));
}

// ---- MD5 ----------------------------------------------------------------------

TRV_EXPORT int32_t MD5(char* out, const char* path) {
    // On success, 33 bytes are copied to `out`; when Md5_File fails, `out` is left untouched and
    // -1 is returned.
    if (!out || !path) return -1;
    return guarded(-1, -1, [&] {
        char text[33];
        if (!Md5_File(path, text)) return -1;
        std::memcpy(out, text, sizeof text);
        return 0;
    });
}

TRV_EXPORT int32_t MD5_STR(char* out, const unsigned char* data, int32_t n) {
    // A count of zero with a null data pointer is accepted and gives the digest of no bytes.
    if (!out || n < 0 || (n > 0 && !data)) return -1;
    std::uint8_t d[16];
    Md5 m;
    m.Update(data, static_cast<std::size_t>(n));
    m.Final(d);
    Md5_HexText(d, out);
    return 0;
}

// ---- Web items ------------------------------------------------------------------

TRV_EXPORT int32_t m5102_GetSize(const char* name) {
    // An unknown name and an empty item both give 0.
    const WebItem* item = name ? Web_Item(name) : nullptr;
    return item ? static_cast<int32_t>(item->size) : 0;
}

TRV_EXPORT int32_t m5102_GetDataX2(char* out, const char* name, int32_t count) {
    // The result is always the item's full size, whatever `count` was, so a call with a null `out`
    // only measures the item.
    const WebItem* item = name ? Web_Item(name) : nullptr;
    if (!item) return 0;
    if (out) {
        // A negative count encodes nothing, and a count past the item is cut to its size.
        std::size_t n = count > 0 ? static_cast<std::size_t>(count) : 0;
        if (n > item->size) n = item->size; // never past the item
        Letters_Encode(item->data, n, out);
    }
    return static_cast<int32_t>(item->size);
}

// ---- Upload parser and file writer ----------------------------------------------

TRV_EXPORT int32_t f_Multipart_K3168(const char* prefix, int32_t body_len, int32_t* header_len, char* header_buf,
                                     char* name_out, const char* letters) {
    // `*header_len` is read as the buffer's capacity and replaced by the whole header length. With
    // capacity 10 and a 25-byte header, 10 bytes are copied, no terminator is written, and 25
    // comes back.
    if (!prefix || !header_len || !name_out || !letters) return kUploadNothing;
    return guarded(kUploadNothing, kUploadNoMemory, [&] {
        const std::string body = Letters_Decode(letters, body_len > 0 ? static_cast<std::size_t>(body_len) : 0);
        UploadPart part;
        const int found = Upload_Parse(body, part);
        if (part.header_len > 0 || found == kUploadSaved) {
            const int32_t cap = *header_len;
            const std::size_t copy = cap > 0 && part.header_len > static_cast<std::size_t>(cap)
                                         ? static_cast<std::size_t>(cap)
                                         : (cap > 0 ? part.header_len : 0);
            if (header_buf && copy) std::memcpy(header_buf, body.data(), copy);
            if (header_buf && cap > 0 && part.header_len < static_cast<std::size_t>(cap))
                header_buf[part.header_len] = '\0';
            *header_len = static_cast<int32_t>(part.header_len);
        }
        // The name is written without a bound, even when the part is not saved.
        if (!part.name_out.empty()) put_text(name_out, part.name_out);
        if (found != kUploadSaved) return found;
        const std::string path = Upload_Path(prefix, part.name_out);
        // The saved bytes are the content that follows the header, content_len of them.
        if (!Save_Bytes(path, std::string_view(body).substr(part.header_len, part.content_len)))
            return static_cast<int>(kUploadCannotCreate);
        return static_cast<int>(kUploadSaved);
    });
}

TRV_EXPORT int32_t m5102_FileSave(const char* path, int32_t start, int32_t length, int32_t block_size,
                                  const char* letters) {
    // Decoded bytes from start up to start + length, cut at the block's end, are saved. With 100
    // bytes, start 90 and length 20, bytes 90 to 99 are saved; a start past the end saves an empty
    // piece.
    if (!path || !letters || length <= 0 || start < 0) return kUploadNothing;
    return guarded(kUploadCannotCreate, kUploadNoMemory, [&] {
        const std::string block =
            Letters_Decode(letters, block_size > 0 ? static_cast<std::size_t>(block_size) : 0);
        const std::size_t from = static_cast<std::size_t>(start);
        const std::size_t to = std::min(block.size(), from + static_cast<std::size_t>(length));
        const std::string_view part =
            from < to ? std::string_view(block).substr(from, to - from) : std::string_view();
        return static_cast<int32_t>(Save_Bytes(path, part) ? kUploadSaved : kUploadCannotCreate);
    });
}

// ---- Standard input and output ---------------------------------------------------

TRV_EXPORT int32_t std_readX2(char* out, int32_t count) {
    // Exactly `count` bytes are always encoded. A short read is filled with zero bytes and returns
    // 3: with count 10 and 6 bytes read, 4 zeros follow them.
    if (!out || count < 0) return 1;
    return guarded(1, 1, [&] {
        std::string bytes = Std_Read(static_cast<std::size_t>(count));
        const bool complete = bytes.size() == static_cast<std::size_t>(count);
        bytes.resize(static_cast<std::size_t>(count), '\0');
        Letters_Encode(bytes.data(), bytes.size(), out);
        return complete ? 0 : 3;
    });
}

TRV_EXPORT int32_t std_writeX2(const char* letters, int32_t count) {
    if (!letters || count < 0) return 1;
    // An escaping exception gives 3 and running out of memory gives 1.
    return guarded(3, 1, [&] {
        const std::string bytes = Letters_Decode(letters, static_cast<std::size_t>(count));
        // When fewer than `count` bytes decode, nothing is written.
        if (bytes.size() < static_cast<std::size_t>(count)) return 3; // the letters end early
        return Std_Write(bytes) ? 0 : 3;
    });
}

// ---- Small helpers ------------------------------------------------------------------

TRV_EXPORT int32_t mem(void) {
    struct sysinfo si {};
    // The total is in bytes, since totalram counts units of mem_unit; a failing sysinfo gives 0.
    const std::uint64_t total =
        ::sysinfo(&si) == 0 ? static_cast<std::uint64_t>(si.totalram) * si.mem_unit : 0;
    // Anything above 2147483647 is reported as 2147483647, so 8 GiB comes back as that cap.
    return total > static_cast<std::uint64_t>(INT32_MAX) ? INT32_MAX : static_cast<int32_t>(total);
}

// The result is the bitwise AND of the two low bytes: 0x1F3 and 0x0F give 0xF3 & 0x0F = 0x03.
TRV_EXPORT int32_t ByteCompare(int32_t a, int32_t b) { return (a & 255) & (b & 255); }

// ---- File times ---------------------------------------------------------------------

TRV_EXPORT int32_t strGetFileTime(const char* path, char* date_out, char* time_out) {
    // Gives 0 on success, and 1 for bad arguments, a failed read or an exception; both texts are
    // written without a bound.
    if (!path || !date_out || !time_out) return 1;
    return guarded(1, 1, [&] {
        StampText t;
        if (FileTime_GetStr(path, t) != 0) return 1;
        put_text(date_out, t.date);
        put_text(time_out, t.time);
        return 0;
    });
}

TRV_EXPORT int32_t strSetFileTime(const char* path, const char* date, const char* time) {
    if (!path || !date || !time) return 1;
    return guarded(1, 1, [&] { return FileTime_SetStr(path, date, time); });
}

TRV_EXPORT int32_t File_DateTime_Get(const char* path, char* date_out, char* time_out) {
    if (!path || !date_out || !time_out) return -1;
    return guarded(-1, -1, [&] {
        StampText t;
        // A failure is also shown as an error message naming the path before -1 is returned.
        if (FileTime_GetDos(path, false, t) != 0) {
            Message_Show("File Open Error", path, MessageKind::Error);
            return -1;
        }
        put_text(date_out, t.date);
        put_text(time_out, t.time);
        return 0;
    });
}

TRV_EXPORT int32_t File_DateTime_Get_(const char* path, char* date_out, char* time_out) {
    if (!path || !date_out || !time_out) return -1;
    return guarded(-1, -1, [&] {
        StampText t;
        // The same as File_DateTime_Get, except that it passes true rather than false and shows no
        // message on failure.
        if (FileTime_GetDos(path, true, t) != 0) return -1;
        put_text(date_out, t.date);
        put_text(time_out, t.time);
        return 0;
    });
}

TRV_EXPORT int32_t File_DateTime_Set(const char* path, const char* date, const char* time) {
    if (!path || !date || !time) return -1;
    return guarded(-1, -1, [&] { return FileTime_SetDos(path, date, time); });
}

TRV_EXPORT int32_t file_now(const char* path) {
    if (!path) return -1;
    // The call is not guarded, and its result is passed back unchanged.
    return FileTime_Now(path);
}

// ---- Messages --------------------------------------------------------------------------

TRV_EXPORT int32_t m5102_SetMessageHandler(m5102_message_fn fn, void* user) {
    // The handler and its user pointer are stored for the message unit; the result is always 0.
    Message_Handler_Set(fn, user);
    return 0;
}

} // extern "C"
