// SJIS -> EUC and SJIS -> JIS on generated mixed Japanese text: our converter
// against iconv, in the same run. In-process (Jcode_Conv vs iconv(3)) and as
// programs (jconv vs iconv(1)), with the peak memory of each program.
//   bench_jcode [megabytes] [jconv path]
#include "shared/jcode/jcode.h"
#include "shared/jcode/records.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <iconv.h>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// Deterministic mixed text: kanji of JIS X 0208 rows 16-47, hiragana and
// katakana, punctuation, ASCII words, half-width katakana and some JIS X 0213
// plane-1 and plane-2 characters, in lines ended by CR LF.
std::string generate(std::size_t bytes) {
    std::string s;
    s.reserve(bytes + 256);
    unsigned x = 12345;
    auto rnd = [&](unsigned n) {
        x = x * 1103515245u + 12345u;
        return (x >> 8) % n;
    };
    auto put = [&](int plane, int row, int cell) {
        std::uint8_t s1, s2;
        if (trv::jcode::Sjis_FromRowCell(plane, row, cell, s1, s2)) s += static_cast<char>(s1), s += static_cast<char>(s2);
    };
    const char* words[] = {"PDF ", "mail ", "2026/12/13 ", "OK ", "No.42 ", "TRV "};
    while (s.size() < bytes) {
        for (int k = 0, n = 20 + static_cast<int>(rnd(40)); k < n; ++k) {
            unsigned r = rnd(100);
            if (r < 45) put(1, 16 + static_cast<int>(rnd(32)), 1 + static_cast<int>(rnd(94)));      // kanji
            else if (r < 70) put(1, 4, 1 + static_cast<int>(rnd(83)));                                // hiragana
            else if (r < 80) put(1, 5, 1 + static_cast<int>(rnd(86)));                                // katakana
            else if (r < 84) put(1, 1, 2 + static_cast<int>(rnd(2)));                                 // 、。
            else if (r < 93) s += words[rnd(6)];
            else if (r < 97) s += static_cast<char>(0xB1 + rnd(40));                                  // half-width kana
            else if (r < 99) put(1, 14, 1 + static_cast<int>(rnd(94)));                               // X 0213 plane 1
            else put(2, 78 + static_cast<int>(rnd(10)), 1 + static_cast<int>(rnd(94)));               // X 0213 plane 2
        }
        s += "\r\n";
    }
    return s;
}

double seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

template <class F>
double best_of(int runs, F&& f) {
    double best = 1e9;
    for (int i = 0; i < runs; ++i) {
        auto a = Clock::now();
        f();
        best = std::min(best, seconds(a, Clock::now()));
    }
    return best;
}

std::size_t iconv_call(const std::string& in, const char* from, const char* to) {
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) return 0;
    std::vector<char> out(in.size() * 4 + 64);
    char* ip = const_cast<char*>(in.data());
    std::size_t il = in.size();
    char* op = out.data();
    std::size_t ol = out.size();
    std::size_t r = iconv(cd, &ip, &il, &op, &ol);
    iconv(cd, nullptr, nullptr, &op, &ol);
    iconv_close(cd);
    if (r == static_cast<std::size_t>(-1)) std::fprintf(stderr, "iconv %s -> %s stopped at byte %zu\n", from, to,
                                                          in.size() - il);
    return out.size() - ol;
}

struct ProcResult {
    double secs = 0;
    long max_rss_kb = 0;
    int status = -1;
};

ProcResult run(const std::vector<std::string>& args, const std::string& out_file) {
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, out_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ProcResult r;
    pid_t pid;
    auto a = Clock::now();
    if (posix_spawnp(&pid, argv[0], &fa, nullptr, argv.data(), environ) != 0) return r;
    struct rusage ru {};
    int st = 0;
    wait4(pid, &st, 0, &ru);
    r.secs = seconds(a, Clock::now());
    r.max_rss_kb = ru.ru_maxrss;
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    posix_spawn_file_actions_destroy(&fa);
    return r;
}

} // namespace

int main(int argc, char** argv) {
    const std::size_t mb = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 64;
    const std::string jconv = argc > 2 ? argv[2] : "jconv";
    const std::string sjis = generate(mb << 20);
    const double size_mb = static_cast<double>(sjis.size()) / (1 << 20);
    std::printf("input: %.1f MB of generated Shift_JIS text\n\n", size_mb);

    std::printf("in-process, best of 3 (MB/s of input)\n");
    struct Row {
        const char* what;
        double ours, theirs;
    };
    std::vector<Row> rows;
    auto ours = [&](const char* target, const char* source) {
        return best_of(3, [&] {
            std::string b = sjis, s = source;
            trv::Jcode_Conv(b, target, s);
        });
    };
    rows.push_back({"SJIS -> EUC   byte-level  vs iconv SHIFT_JISX0213 -> EUC-JISX0213", ours("EUC", "SJIS"),
                    best_of(3, [&] { iconv_call(sjis, "SHIFT_JISX0213", "EUC-JISX0213"); })});
    rows.push_back({"SJIS -> EUC   byte-level  vs iconv CP932 -> EUC-JP-MS         ", ours("EUC", "SJIS"),
                    best_of(3, [&] { iconv_call(sjis, "CP932", "EUC-JP-MS"); })});
    rows.push_back({"SJIS -> JIS   byte-level  vs iconv SHIFT_JISX0213 -> ISO-2022-JP-3", ours("JIS", ""),
                    best_of(3, [&] { iconv_call(sjis, "SHIFT_JISX0213", "ISO-2022-JP-3"); })});
    rows.push_back({"SJIS -> JIS   code page   vs iconv SHIFT_JISX0213 -> ISO-2022-JP-3", ours("JIS", "SJIS"),
                    best_of(3, [&] { iconv_call(sjis, "SHIFT_JISX0213", "ISO-2022-JP-3"); })});
    for (const auto& r : rows)
        std::printf("  %s  ours %7.1f  iconv %7.1f  ratio %.2fx\n", r.what, size_mb / r.ours, size_mb / r.theirs,
                    r.theirs / r.ours);

    // As programs: the file in, the file out, peak resident memory.
    char dir_tmpl[] = "/tmp/jcode-benchXXXXXX";
    if (!mkdtemp(dir_tmpl)) return 1;
    const std::string dir = dir_tmpl, in = dir + "/in.sjis", out = dir + "/out";
    std::ofstream(in, std::ios::binary).write(sjis.data(), static_cast<std::streamsize>(sjis.size()));
    std::printf("\nprograms, best of 3 (MB/s of input; peak memory in bytes per input byte)\n");
    struct Pair {
        const char* what;
        std::vector<std::string> ours, theirs;
    } pairs[] = {
        {"SJIS -> EUC  jconv -f SJIS -t EUC vs iconv -f SHIFT_JISX0213 -t EUC-JISX0213",
         {jconv, "-f", "SJIS", "-t", "EUC", in},
         {"iconv", "-f", "SHIFT_JISX0213", "-t", "EUC-JISX0213", in}},
        {"SJIS -> JIS  jconv -f auto -t JIS vs iconv -f SHIFT_JISX0213 -t ISO-2022-JP-3",
         {jconv, "-f", "auto", "-t", "JIS", in},
         {"iconv", "-f", "SHIFT_JISX0213", "-t", "ISO-2022-JP-3", in}},
        {"SJIS -> JIS  jconv -f SJIS -t JIS vs iconv -f SHIFT_JISX0213 -t ISO-2022-JP-3",
         {jconv, "-f", "SJIS", "-t", "JIS", in},
         {"iconv", "-f", "SHIFT_JISX0213", "-t", "ISO-2022-JP-3", in}},
    };
    const double in_bytes = static_cast<double>(sjis.size());
    for (const auto& p : pairs) {
        ProcResult a{1e9, 0, 0}, b{1e9, 0, 0};
        for (int i = 0; i < 3; ++i) {
            ProcResult x = run(p.ours, out), y = run(p.theirs, out);
            if (x.status != 0 || y.status != 0) std::fprintf(stderr, "  (exit %d / %d)\n", x.status, y.status);
            if (x.secs < a.secs) a = x;
            if (y.secs < b.secs) b = y;
        }
        std::printf("  %s\n    ours %7.1f MB/s %4.2f B/B   iconv %7.1f MB/s %4.2f B/B   speed ratio %.2fx\n", p.what,
                    size_mb / a.secs, a.max_rss_kb * 1024.0 / in_bytes, size_mb / b.secs,
                    b.max_rss_kb * 1024.0 / in_bytes, b.secs / a.secs);
    }
    std::remove(in.c_str());
    std::remove(out.c_str());
    rmdir(dir.c_str());
    return 0;
}
