// Streams a file through libm5102's MD5 or Base64 exports, the way a peer
// command-line tool does, so the two can be timed on the same input.
//   util_bench md5 FILE           prints the digest
//   util_bench enc|enc-b FILE     Base64 text (no line breaks) to standard output
//   util_bench dec|dec-b FILE     bytes of a Base64 text to standard output
#include "m5102.h"

#include <cstdio>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cstring>
#include <string>
#include <vector>

namespace {

int usage() {
    std::fprintf(stderr, "usage: util_bench md5|enc|enc-b|dec|dec-b FILE\n");
    return 2;
}

// The encoder only reads its input: the file is mapped rather than copied.
int encode(const char* path, bool variant) {
    int fd = ::open(path, O_RDONLY);
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0) return 1;
    const auto size = static_cast<std::size_t>(st.st_size);
    const auto* data = static_cast<const unsigned char*>(
        size ? ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0) : nullptr);
    ::close(fd);
    if (size && data == MAP_FAILED) return 1;
    if (size) ::madvise(const_cast<unsigned char*>(data), size, MADV_SEQUENTIAL);
    constexpr std::size_t kChunk = 3u << 16; // whole groups: no pad before the end; output stays in the cache
    std::vector<char> out(kChunk / 3 * 4);
    for (std::size_t pos = 0; pos < size; pos += kChunk) {
        const std::size_t got = size - pos < kChunk ? size - pos : kChunk;
        (variant ? base64b_encode : base64_encode)(out.data(), data + pos, static_cast<int32_t>(got));
        std::fwrite(out.data(), 1, (got + 2) / 3 * 4, stdout);
    }
    if (size) ::munmap(const_cast<unsigned char*>(data), size);
    return 0;
}

int decode(std::FILE* in, bool variant) {
    constexpr std::size_t kChunk = 4u << 16;
    std::vector<unsigned char> buf(kChunk);
    std::vector<unsigned char> out(kChunk / 4 * 3);
    std::size_t got;
    while ((got = std::fread(buf.data(), 1, kChunk, in)) > 0) {
        int32_t n = (variant ? base64b_decode : base64_decode)(out.data(), buf.data(), static_cast<int32_t>(got));
        std::fwrite(out.data(), 1, static_cast<std::size_t>(n), stdout);
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) return usage();
    const std::string mode = argv[1];
    if (mode == "md5") {
        char digest[33];
        if (MD5(digest, argv[2]) != 0) return 1;
        std::printf("%s  %s\n", digest, argv[2]);
        return 0;
    }
    if (mode == "enc" || mode == "enc-b") return encode(argv[2], mode == "enc-b");
    if (mode != "dec" && mode != "dec-b") return usage();
    // The decoder rewrites its input: it reads into a buffer of its own.
    std::FILE* in = std::fopen(argv[2], "rb");
    if (!in) return 1;
    int r = decode(in, mode == "dec-b");
    std::fclose(in);
    return r;
}
