// jconv: converts Japanese text between Shift_JIS, EUC-JP, ISO-2022-JP and UTF-8.
//   jconv -f SJIS|EUC|JIS|UTF8|auto -t SJIS|EUC|JIS|UTF8 [IN [OUT]]
// IN and OUT default to standard input and output ("-" names them too).
#include "shared/files/fileops.h"
#include "shared/jcode/stream_convert.h"
#include "shared/platform/fd_io.h"
#include "shared/platform/mapped_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <string_view>
#include <unistd.h>

namespace {

constexpr const char* kUsage =
    "usage: jconv -f SJIS|EUC|JIS|UTF8|auto -t SJIS|EUC|JIS|UTF8 [IN [OUT]]\n"
    "  auto: UTF-8 when the input is well-formed UTF-8 with more than one multi-byte\n"
    "        character, else JIS, EUC or SJIS as the bytes suggest\n";

// Uppercases ASCII letters only, so "-f sjis" and "-f SJIS" name the same charset; every other
// byte is left as it is.
std::string upper(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

// An empty in_path or out_path means standard input or output, the same as "-".
struct Args {
    std::string from, to, in_path, out_path;
};

// 0 to go on, else the exit code (the usage printed).
int parse(int argc, char** argv, Args& a) {
    // Counts positional words: the first is IN, the second OUT, and a third falls through to the
    // usage error with exit code 2.
    int files = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string w = argv[i];
        // A trailing "-f" or "-t" with no value fails this test, and because it starts with '-' it
        // ends in the usage error.
        if ((w == "-f" || w == "-t") && i + 1 < argc) {
            (w == "-f" ? a.from : a.to) = upper(argv[++i]);
        } else if (w == "-h" || w == "--help") {
            std::fputs(kUsage, stdout);
            // A negative result marks help; main turns it into exit code 0.
            return -1;
        } else if (files < 2 && (w == "-" || w.empty() || w[0] != '-')) {
            (files++ == 0 ? a.in_path : a.out_path) = w;
        } else {
            std::fputs(kUsage, stderr);
            return 2;
        }
    }
    // Charsets are checked only after every word is read, so -f, -t and the files may come in any
    // order.
    if (!trv::jcode::Stream_Charset_Known(a.from, true) || !trv::jcode::Stream_Charset_Known(a.to, false)) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    Args a;
    // A nonzero rc ends the program: -1 (help) exits with 0 and anything else exits with rc
    // itself.
    if (int rc = parse(argc, argv, a)) return rc < 0 ? 0 : rc;
    const bool to_stdout = a.out_path.empty() || a.out_path == "-";
    const bool from_stdin = a.in_path.empty() || a.in_path == "-";
    const char* in_name = from_stdin ? "standard input" : a.in_path.c_str();
    if (!from_stdin && !trv::File_Exist(a.in_path)) {
        std::fprintf(stderr, "jconv: %s: no such file\n", in_name);
        return 1;
    }
    // For standard input in_file stays default-constructed and in_fd is STDIN_FILENO.
    trv::Fd in_file = from_stdin ? trv::Fd() : trv::Fd_Open(a.in_path.c_str(), O_RDONLY);
    const int in_fd = from_stdin ? STDIN_FILENO : in_file.get();
    if (in_fd < 0) {
        std::fprintf(stderr, "jconv: %s: cannot read: %s\n", in_name, std::strerror(errno));
        return 1;
    }
    trv::Mapped_File mapped;
    std::string bytes;
    std::string_view input;
    // Mapping is tried first; if it fails, the whole input is read into `bytes`. Either way
    // `input` views storage that lives until main returns.
    if (mapped.Map(in_fd)) {
        input = mapped.View();
    } else if (int e = trv::Fd_Read_All(in_fd, bytes)) {
        std::fprintf(stderr, "jconv: cannot read %s: %s\n", in_name, std::strerror(e));
        return 1;
    } else {
        input = bytes;
    }
    in_file.reset();

    if (to_stdout) {
        if (int e = trv::jcode::Stream_Convert_To_Fd(input, a.from, a.to, STDOUT_FILENO)) {
            std::fprintf(stderr, "jconv: cannot write standard output: %s\n", std::strerror(e));
            return 1;
        }
        return 0;
    }
    // The converted text is built whole in memory and then handed to File_Write_All, whose nonzero
    // result is printed as a number. Standard output instead gets strerror of the returned code.
    if (int err = trv::File_Write_All(a.out_path, trv::jcode::Stream_Convert(input, a.from, a.to))) {
        std::fprintf(stderr, "jconv: %s: cannot write (error %d)\n", a.out_path.c_str(), err);
        return 1;
    }
    return 0;
}
