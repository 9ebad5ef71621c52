#pragma once
// Positioned, unbuffered file access and the little-endian byte layout of the
// files the library reads and writes. Every read and write names its offset,
// so no call depends on where an earlier one left the file.
#include <cstddef>
#include <cstdint>

namespace trv::fax {

[[nodiscard]] inline uint16_t Get16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
[[nodiscard]] inline uint32_t Get32(const uint8_t* p) {
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
inline void Put16(uint8_t* p, uint32_t v) { p[0] = uint8_t(v); p[1] = uint8_t(v >> 8); }
inline void Put32(uint8_t* p, uint32_t v) {
    p[0] = uint8_t(v); p[1] = uint8_t(v >> 8); p[2] = uint8_t(v >> 16); p[3] = uint8_t(v >> 24);
}

// Bit order of fax data: FillOrder 2 stores the first dot of a byte in its
// least significant bit. This table is the only place that turns one order
// into the other.
struct BitReverseTable {
    uint8_t v[256];
    constexpr BitReverseTable() : v() {
        for (unsigned b = 0; b < 256; ++b) {
            unsigned r = 0;
            for (int i = 0; i < 8; ++i) r |= ((b >> i) & 1u) << (7 - i);
            v[b] = uint8_t(r);
        }
    }
    constexpr uint8_t operator[](unsigned b) const { return v[b]; }
};
inline constexpr BitReverseTable kBitReverse{};

class FaxFile {
public:
    FaxFile() = default;
    ~FaxFile() { Close(); }
    FaxFile(const FaxFile&) = delete;
    FaxFile& operator=(const FaxFile&) = delete;

    [[nodiscard]] bool OpenRead(const char* path);
    [[nodiscard]] bool OpenReadWrite(const char* path);
    // Creates (or truncates) a file for reading and writing, permissions 0666 less the umask.
    [[nodiscard]] bool Create(const char* path);
    void Close();
    [[nodiscard]] bool IsOpen() const { return fd_ >= 0; }
    [[nodiscard]] int Fd() const { return fd_; }

    // Current length of the file; 0 when it cannot be told.
    [[nodiscard]] uint64_t Size() const;
    // Reads n bytes at `off`. Bytes past the end of the file read as zero, and
    // the result is false when not all n bytes were there.
    [[nodiscard]] bool ReadAt(uint64_t off, void* buf, size_t n) const;
    // Writes all n bytes at `off`; false when any could not be written.
    [[nodiscard]] bool WriteAt(uint64_t off, const void* buf, size_t n);
    [[nodiscard]] bool Truncate(uint64_t len);

private:
    int fd_ = -1;
};

} // namespace trv::fax
