// jconv: converts Japanese text between Shift_JIS, EUC-JP, ISO-2022-JP and UTF-8.
//   jconv -f SJIS|EUC|JIS|UTF8|auto -t SJIS|EUC|JIS|UTF8 [IN [OUT]]
// IN and OUT default to standard input and output ("-" names them too).
#include "shared/jcode/jcode.h"
#include "shared/jcode/jcode_files.h"

#include "shared/fileops.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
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

bool read_all(int fd, std::string& out) {
    char buf[1 << 16];
    for (;;) {
        ssize_t r = ::read(fd, buf, sizeof buf);
        if (r == 0) return true;
        if (r < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        out.append(buf, static_cast<std::size_t>(r));
    }
}

bool write_all(int fd, const std::string& bytes) {
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        ssize_t w = ::write(fd, p, left);
        if (w < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += w;
        left -= static_cast<std::size_t>(w);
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

    std::string bytes;
    if (in_path.empty() || in_path == "-") {
        if (!read_all(STDIN_FILENO, bytes)) {
            std::fprintf(stderr, "jconv: cannot read standard input: %s\n", std::strerror(errno));
            return 1;
        }
    } else {
        if (!trv::File_Exist(in_path)) {
            std::fprintf(stderr, "jconv: %s: no such file\n", in_path.c_str());
            return 1;
        }
        bytes = trv::File_Read_All(in_path);
    }

    std::string source = from == "AUTO" ? std::string() : from;
    if (from == "AUTO" && trv::Utf8_Chk(bytes, bytes.size())) source = "UTF8";
    if (to == "UTF8" && source == "UTF8") {
        bytes = trv::Utf8_Dec(bytes, "");
    } else {
        trv::Jcode_Conv(bytes, to, source);
    }

    if (out_path.empty() || out_path == "-") {
        if (!write_all(STDOUT_FILENO, bytes)) {
            std::fprintf(stderr, "jconv: cannot write standard output: %s\n", std::strerror(errno));
            return 1;
        }
        return 0;
    }
    int err = trv::File_Write_All(out_path, bytes);
    if (err != 0) {
        std::fprintf(stderr, "jconv: %s: cannot write (error %d)\n", out_path.c_str(), err);
        return 1;
    }
    return 0;
}
