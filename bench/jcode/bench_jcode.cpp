// SJIS -> EUC and SJIS -> JIS on generated mixed Japanese text: our converter
// against iconv, in the same run. In-process (Jcode_Conv vs iconv(3)) and as
// programs (jconv vs iconv(1)), with the peak memory of each program.
//   bench_jcode gen MEGABYTES FILE     writes the text
//   bench_jcode calls FILE             Jcode_Conv against iconv(3)
//   bench_jcode programs FILE JCONV    jconv against iconv(1)
// The programs are measured from a separate small process: a child's peak
// memory counts the memory of the process that started it.
// Times are processor time (user + system), which a busy machine disturbs
// less than wall time; wall time is shown beside it.
#include "shared/jcode/char_records.h"
#include "shared/jcode/jcode.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <iconv.h>
#include <spawn.h>
#include <string>
#include <iterator>
#include <memory>
#include <sys/resource.h>
#include <sys/stat.h>
#include <ctime>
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

double cpu_now() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

struct Timing {
    double cpu = 1e9, wall = 1e9;
};

// Best of `runs`; `prepare` runs outside the timing.
template <class P, class F>
Timing best_of(int runs, P&& prepare, F&& f) {
    Timing best;
    for (int i = 0; i < runs; ++i) {
        prepare();
        auto a = Clock::now();
        double c = cpu_now();
        f();
        best.cpu = std::min(best.cpu, cpu_now() - c);
        best.wall = std::min(best.wall, seconds(a, Clock::now()));
    }
    return best;
}

std::size_t iconv_call(const std::string& in, const char* from, const char* to) {
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) return 0;
    // Left uninitialised, as ours is: clearing 4 bytes per input byte first
    // would charge iconv for work it does not need.
    const std::size_t cap = in.size() * 4 + 64;
    std::unique_ptr<char[]> out(new char[cap]);
    char* ip = const_cast<char*>(in.data());
    std::size_t il = in.size();
    char* op = out.get();
    std::size_t ol = cap;
    std::size_t r = iconv(cd, &ip, &il, &op, &ol);
    iconv(cd, nullptr, nullptr, &op, &ol);
    iconv_close(cd);
    if (r == static_cast<std::size_t>(-1)) std::fprintf(stderr, "iconv %s -> %s stopped at byte %zu\n", from, to,
                                                          in.size() - il);
    return cap - ol;
}

struct ProcResult {
    double secs = 0, cpu = 0;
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
    r.cpu = static_cast<double>(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) +
            static_cast<double>(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) * 1e-6;
    r.max_rss_kb = ru.ru_maxrss;
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    posix_spawn_file_actions_destroy(&fa);
    return r;
}

std::string read_file(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

int calls(const std::string& file) {
    const std::string sjis = read_file(file);
    const double size_mb = static_cast<double>(sjis.size()) / (1 << 20);
    std::printf("Jcode_Conv against iconv(3), %.1f MB, best of 3 (MB/s of input: processor time / wall time)\n",
                size_mb);
    std::string work;
    struct Row {
        const char* what;
        Timing ours, theirs;
    };
    // Ours and iconv's runs alternate, so a change in the machine's load
    // falls on both sides alike.
    auto row = [&](const char* what, const char* target, const char* source, const char* from, const char* to) {
        Row r{what, {}, {}};
        for (int i = 0; i < 3; ++i) {
            Timing a = best_of(1, [&] { work = sjis; }, [&] {
                std::string s = source;
                trv::Jcode_Conv(work, target, s);
            });
            Timing b = best_of(1, [] {}, [&] { iconv_call(sjis, from, to); });
            r.ours.cpu = std::min(r.ours.cpu, a.cpu);
            r.ours.wall = std::min(r.ours.wall, a.wall);
            r.theirs.cpu = std::min(r.theirs.cpu, b.cpu);
            r.theirs.wall = std::min(r.theirs.wall, b.wall);
        }
        return r;
    };
    const Row rows[] = {
        row("SJIS -> EUC  byte-level     vs SHIFT_JISX0213 -> EUC-JISX0213 ", "EUC", "SJIS", "SHIFT_JISX0213",
            "EUC-JISX0213"),
        row("SJIS -> JIS  byte-level     vs SHIFT_JISX0213 -> ISO-2022-JP-3", "JIS", "", "SHIFT_JISX0213",
            "ISO-2022-JP-3"),
        row("SJIS -> JIS  code page 50221 vs SHIFT_JISX0213 -> ISO-2022-JP-3", "JIS", "SJIS", "SHIFT_JISX0213",
            "ISO-2022-JP-3"),
    };
    for (const auto& r : rows)
        std::printf("  %s  ours %6.1f / %6.1f  iconv %6.1f / %6.1f  ratio %.2fx (wall %.2fx)\n", r.what,
                    size_mb / r.ours.cpu, size_mb / r.ours.wall, size_mb / r.theirs.cpu, size_mb / r.theirs.wall,
                    r.theirs.cpu / r.ours.cpu, r.theirs.wall / r.ours.wall);
    return 0;
}

int programs(const std::string& in, const std::string& jconv) {
    struct stat st {};
    if (stat(in.c_str(), &st) != 0) return 1;
    const double in_bytes = static_cast<double>(st.st_size), size_mb = in_bytes / (1 << 20);
    const std::string out = in + ".out";
    std::printf("jconv against iconv(1), best of 3 (MB/s of input: processor / wall; peak memory per input byte)\n");
    struct Pair {
        const char* what;
        std::vector<std::string> ours, theirs;
    } pairs[] = {
        {"SJIS -> EUC  jconv -f SJIS -t EUC  vs iconv -f SHIFT_JISX0213 -t EUC-JISX0213",
         {jconv, "-f", "SJIS", "-t", "EUC", in},
         {"iconv", "-f", "SHIFT_JISX0213", "-t", "EUC-JISX0213", in}},
        {"SJIS -> JIS  jconv -f auto -t JIS  vs iconv -f SHIFT_JISX0213 -t ISO-2022-JP-3",
         {jconv, "-f", "auto", "-t", "JIS", in},
         {"iconv", "-f", "SHIFT_JISX0213", "-t", "ISO-2022-JP-3", in}},
        {"SJIS -> JIS  jconv -f SJIS -t JIS  vs iconv -f SHIFT_JISX0213 -t ISO-2022-JP-3",
         {jconv, "-f", "SJIS", "-t", "JIS", in},
         {"iconv", "-f", "SHIFT_JISX0213", "-t", "ISO-2022-JP-3", in}},
    };
    for (const auto& p : pairs) {
        ProcResult a{1e9, 1e9, 0, 0}, b{1e9, 1e9, 0, 0};
        for (int i = 0; i < 3; ++i) {
            ProcResult x = run(p.ours, out), y = run(p.theirs, out);
            if (x.status != 0 || y.status != 0) std::fprintf(stderr, "  (exit %d / %d)\n", x.status, y.status);
            if (x.cpu < a.cpu) a = x;
            if (y.cpu < b.cpu) b = y;
        }
        std::printf("  %s\n    ours %6.1f / %6.1f MB/s %4.2f B/B   iconv %6.1f / %6.1f MB/s %4.2f B/B   ratio %.2fx "
                    "(wall %.2fx)\n",
                    p.what, size_mb / a.cpu, size_mb / a.secs, a.max_rss_kb * 1024.0 / in_bytes, size_mb / b.cpu,
                    size_mb / b.secs, b.max_rss_kb * 1024.0 / in_bytes, b.cpu / a.cpu, b.secs / a.secs);
    }
    std::remove(out.c_str());
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "gen" && argc == 4) {
        const std::string sjis = generate(std::strtoul(argv[2], nullptr, 10) << 20);
        std::ofstream(argv[3], std::ios::binary).write(sjis.data(), static_cast<std::streamsize>(sjis.size()));
        return 0;
    }
    if (mode == "calls" && argc == 3) return calls(argv[2]);
    if (mode == "programs" && argc == 4) return programs(argv[2], argv[3]);
    std::fputs("usage: bench_jcode gen MEGABYTES FILE | calls FILE | programs FILE JCONV\n", stderr);
    return 2;
}
