#include "file_compress.h"

#include <algorithm>
#include <memory>
#include <new>

#include "fax_io.h"
#include "packbits.h"
#include "shared/platform/fd_io.h"

namespace trv::fax {

namespace {

// Length of the file, 0 when it cannot be opened.
uint64_t LengthOf(const char* path) {
    FaxFile f;
    return f.OpenRead(path) ? f.Size() : 0;
}

// Largest length a PackBits stream of n bytes can restore to: every pair of
// bytes a run of 128.
uint64_t MostRestored(uint64_t n) { return (n / 2 + 1) * 128; }

// Sources whose compressed form (up to 1.5 times their length) still has a
// length a 32-bit result can give.
constexpr uint64_t kLargestSource = 0x50000000;

} // namespace

bool File_WriteWhole(const char* path, const uint8_t* bytes, uint64_t n, const uint8_t* tail, uint64_t tail_n) {
    if (!path || !*path) return false;
    // Leaving early drops the temporary; the old file stays as it was.
    AtomicFile file;
    if (file.Open(path) != 0 || Fd_Write_All(file.fd(), bytes, n) != 0) return false;
    if (tail && Fd_Write_All(file.fd(), tail, tail_n) != 0) return false;
    return file.Commit() == 0;
}

int32_t File_Compress(const char* src, const char* dst) {
    const uint64_t s = LengthOf(src);
    if (s == 0) return 0;
    if (s > kLargestSource) return -1;
    std::unique_ptr<uint8_t[]> in(new (std::nothrow) uint8_t[s]);
    if (!in) return -1;
    FaxFile f;
    if (!f.OpenRead(src) || !f.ReadAt(0, in.get(), s)) return -2;
    f.Close();
    std::unique_ptr<uint8_t[]> out(new (std::nothrow) uint8_t[PackBits_Bound(s)]);
    if (!out) return -3;
    const size_t k = PackBits_Encode(in.get(), s, out.get());
    uint8_t length[4];
    Put32(length, uint32_t(s));
    if (!File_WriteWhole(dst, out.get(), k, length, 4)) return kCompWriteFailed;
    return int32_t(k);
}

int32_t File_Restore(const char* src, const char* dst) {
    const uint64_t t = LengthOf(src);
    if (t == 0) return 0;
    if (t < 4) return -2;
    if (t > kLargestSource) return -1;
    std::unique_ptr<uint8_t[]> in(new (std::nothrow) uint8_t[t]);
    if (!in) return -1;
    FaxFile f;
    if (!f.OpenRead(src) || !f.ReadAt(0, in.get(), t)) return -2;
    f.Close();
    const uint64_t k = t - 4;
    const uint32_t s = Get32(in.get() + k);
    if (s == 0) return -3;
    // A damaged length cannot make the area larger than the stream could fill.
    const uint64_t cap = std::min<uint64_t>(s, MostRestored(k));
    std::unique_ptr<uint8_t[]> out(new (std::nothrow) uint8_t[cap]);
    if (!out) return -3;
    const PackBitsDecoded d = PackBits_Decode(in.get(), k, out.get(), cap);
    if (d.cut || d.produced != s) return kCompDamaged;
    if (!File_WriteWhole(dst, out.get(), d.produced)) return kCompWriteFailed;
    return int32_t(d.produced);
}

} // namespace trv::fax
