// jconv: converts Japanese text between Shift_JIS, EUC-JP, ISO-2022-JP and UTF-8.
//   jconv -f SJIS|EUC|JIS|UTF8|auto -t SJIS|EUC|JIS|UTF8 [IN [OUT]]
// IN and OUT default to standard input and output ("-" names them too).
#include "shared/jcode/jcode.h"
#include "shared/jcode/jcode_files.h"
#include "shared/jcode/records.h"

#include "shared/fileops.h"
#include "shared/platform/fd_io.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr const char* kUsage =
    "usage: jconv -f SJIS|EUC|JIS|UTF8|auto -t SJIS|EUC|JIS|UTF8 [IN [OUT]]\n"
    "  auto: UTF-8 when the input is well-formed UTF-8 with more than one multi-byte\n"
    "        character, else JIS, EUC or SJIS as the bytes suggest\n";

std::string upper(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

bool known(const std::string& name, bool source) {
    return name == "SJIS" || name == "EUC" || name == "JIS" || name == "UTF8" || (source && name == "AUTO");
}

bool write_all(int fd, std::string_view bytes) { return trv::Fd_Write_All(fd, bytes.data(), bytes.size()) == 0; }

// A regular file's bytes mapped read-only: no copy and no fresh pages to clear.
class Mapped {
public:
    Mapped() = default;
    Mapped(const Mapped&) = delete;
    Mapped& operator=(const Mapped&) = delete;
    ~Mapped() {
        if (data_ != nullptr) ::munmap(data_, size_);
    }
    // False when the descriptor is not a regular file or cannot be mapped.
    bool map(int fd) {
        struct stat st {};
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return false;
        size_ = static_cast<std::size_t>(st.st_size);
        if (size_ == 0) return true;
        void* p = ::mmap(nullptr, size_, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
        if (p == MAP_FAILED) return false;
        data_ = p;
        ::madvise(p, size_, MADV_SEQUENTIAL);
        return true;
    }
    std::string_view view() const { return {static_cast<const char*>(data_), data_ ? size_ : 0}; }

private:
    void* data_ = nullptr;
    std::size_t size_ = 0;
};

// The table-driven route for a Shift_JIS source, when the pair has one
// (the same bytes as Jcode_Conv gives).
std::optional<trv::jcode::DirectRoute> direct_route(const std::string& source, bool named, const std::string& to) {
    using trv::jcode::DirectRoute;
    if (source != "SJIS") return std::nullopt;
    std::optional<DirectRoute> r;
    if (to == "EUC") r = DirectRoute::SjisToEuc;
    if (to == "JIS") r = named ? DirectRoute::SjisToJis50221 : DirectRoute::SjisToJis;
    if (r && !trv::jcode::Direct_Available(*r)) r.reset();
    return r;
}

// Converts and writes piece by piece through one buffer that stays in the cache.
bool stream_direct(trv::jcode::DirectRoute r, std::string_view in, int fd) {
    constexpr std::size_t kRoom = 1 << 18;
    std::unique_ptr<std::uint8_t[]> buf(new std::uint8_t[kRoom]);
    trv::jcode::DirectState st;
    const auto* data = reinterpret_cast<const std::uint8_t*>(in.data());
    while (!st.done) {
        std::size_t m = trv::jcode::Direct_Step(r, data, in.size(), st, buf.get(), kRoom);
        if (!write_all(fd, std::string_view(reinterpret_cast<const char*>(buf.get()), m))) return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    std::string from, to, in_path, out_path;
    int files = 0;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if ((a == "-f" || a == "-t") && i + 1 < argc) {
            (a == "-f" ? from : to) = upper(argv[++i]);
        } else if (a == "-h" || a == "--help") {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (files < 2 && (a == "-" || a.empty() || a[0] != '-')) {
            (files++ == 0 ? in_path : out_path) = a;
        } else {
            std::fputs(kUsage, stderr);
            return 2;
        }
    }
    if (!known(from, true) || !known(to, false)) {
        std::fputs(kUsage, stderr);
        return 2;
    }

    const bool to_stdout = out_path.empty() || out_path == "-";
    const bool from_stdin = in_path.empty() || in_path == "-";
    if (!from_stdin && !trv::File_Exist(in_path)) {
        std::fprintf(stderr, "jconv: %s: no such file\n", in_path.c_str());
        return 1;
    }
    trv::Fd in_file = from_stdin ? trv::Fd() : trv::Fd_Open(in_path.c_str(), O_RDONLY);
    const int in_fd = from_stdin ? STDIN_FILENO : in_file.get();
    if (in_fd < 0) {
        std::fprintf(stderr, "jconv: %s: cannot read: %s\n", in_path.c_str(), std::strerror(errno));
        return 1;
    }
    Mapped mapped;
    std::string bytes;
    std::string_view input;
    if (mapped.map(in_fd)) {
        input = mapped.view();
    } else if (int e = trv::Fd_Read_All(in_fd, bytes)) {
        std::fprintf(stderr, "jconv: cannot read %s: %s\n", from_stdin ? "standard input" : in_path.c_str(),
                     std::strerror(e));
        return 1;
    } else {
        input = bytes;
    }
    in_file.reset();

    std::string source = from == "AUTO" ? std::string() : from;
    if (from == "AUTO" && trv::Utf8_Chk(input, input.size())) source = "UTF8";
    // What Jcode_Conv will detect (fewer than two bytes read the same in all three charsets).
    std::string charset = source;
    if (charset.empty()) charset = input.size() < 2 ? "SJIS" : trv::Jcode_Chk(input);
    const auto route = direct_route(charset, !source.empty(), to);
    if (route && to_stdout) {
        if (!stream_direct(*route, input, STDOUT_FILENO)) {
            std::fprintf(stderr, "jconv: cannot write standard output: %s\n", std::strerror(errno));
            return 1;
        }
        return 0;
    }
    std::string out;
    if (route) {
        trv::jcode::Direct_Convert(*route, input, out);
    } else {
        out.assign(input);
        if (to == "UTF8" && source == "UTF8") {
            out = trv::Utf8_Dec(out, "");
        } else {
            trv::Jcode_Conv(out, to, source);
        }
    }

    if (to_stdout) {
        if (!write_all(STDOUT_FILENO, out)) {
            std::fprintf(stderr, "jconv: cannot write standard output: %s\n", std::strerror(errno));
            return 1;
        }
        return 0;
    }
    int err = trv::File_Write_All(out_path, out);
    if (err != 0) {
        std::fprintf(stderr, "jconv: %s: cannot write (error %d)\n", out_path.c_str(), err);
        return 1;
    }
    return 0;
}
