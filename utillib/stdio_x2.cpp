/*
 * Moves raw byte blocks through standard input and output: Std_Read fills a string through a fixed
 * 1024-byte stack chunk, and Std_Write sends a whole string out and then flushes.
 */
#include "stdio_x2.h"

#include <cstdio>

namespace trv {

std::string Std_Read(std::size_t count) {
    std::string out;
    out.reserve(count);
    char chunk[1024];
    while (out.size() < count) {
        const std::size_t want = count - out.size() < sizeof chunk ? count - out.size() : sizeof chunk;
        const std::size_t got = std::fread(chunk, 1, want, stdin);
        out.append(chunk, got);
        // A short read means end of input or an error, so the bytes read so far are returned:
        // asking for 3000 with 2500 available gives 2500.
        if (got < want) break;
    }
    return out;
}

bool Std_Write(const std::string& bytes) {
    const std::size_t n = std::fwrite(bytes.data(), 1, bytes.size(), stdout);
    // The flush runs even after a short write, and both it and the count must succeed.
    return std::fflush(stdout) == 0 && n == bytes.size();
}

} // namespace trv
