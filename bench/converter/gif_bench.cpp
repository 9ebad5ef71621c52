// bench_gif OUT_FOLDER PAGE.BMP...: each page turned into OUT_FOLDER/<n>.GIF
// with FILE2GIF, as the converter does for GIF output. Prints the wall and
// the processor seconds of the conversions (after the program has started).
#include "converter/imaging_kit.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <string>

namespace {
double cpu_seconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}
} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fputs("usage: bench_gif OUT_FOLDER PAGE.BMP...\n", stderr);
        return 2;
    }
    const auto wall0 = std::chrono::steady_clock::now();
    const double cpu0 = cpu_seconds();
    for (int i = 2; i < argc; ++i) {
        std::string message;
        const std::string out = std::string(argv[1]) + "/" + std::to_string(i - 1) + ".GIF";
        if (trv::FILE2GIF(argv[i], out, message, 100, 0) != 0) {
            std::fprintf(stderr, "%s\n", message.c_str());
            return 1;
        }
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
    std::printf("%.6f %.6f\n", wall, cpu_seconds() - cpu0);
    return 0;
}
