// One PDF operation in process, timed around the call only (no process start,
// no argument parsing): the cost K3621 pays when it joins or protects.
//   bench_pdf join OUT IN...
//   bench_pdf protect 128|256 OUT IN
// Prints the seconds taken; exit 1 with the reason on failure.
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "converter/pdf_tools.h"

int main(int argc, char** argv) {
    std::vector<std::string> a(argv + 1, argv + argc);
    if (a.size() < 3) {
        std::fputs("usage: bench_pdf join OUT IN... | bench_pdf protect 128|256 OUT IN\n", stderr);
        return 2;
    }
    auto t0 = std::chrono::steady_clock::now();
    trv::PdfStatus s;
    if (a[0] == "join") {
        std::vector<trv::PdfPart> parts;
        for (std::size_t i = 2; i < a.size(); ++i) parts.push_back(trv::PdfPart{a[i], 0, 0, {}});
        s = trv::Pdf_Join(a[1], parts);
    } else if (a[0] == "protect" && a.size() == 4) {
        trv::PdfPermissions perms;
        perms.print = true;
        s = trv::Pdf_Encrypt(a[3], a[2], "user", "master", perms,
                             a[1] == "256" ? trv::PdfCipher::Aes256 : trv::PdfCipher::Aes128);
    } else {
        std::fputs("bench_pdf: unknown operation\n", stderr);
        return 2;
    }
    double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    if (!s) {
        std::fprintf(stderr, "bench_pdf: %s\n", s.error.c_str());
        return 1;
    }
    std::printf("%.6f\n", secs);
    return 0;
}
