#include "upload.h"

#include <cerrno>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace trv {

bool Save_Bytes(const std::string& path, std::string_view bytes) {
    std::string tmp = path + ".$$$XXXXXX";
    int fd = ::mkstemp(tmp.data());
    if (fd < 0) return false;
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
    bool ok = true;
    for (std::size_t pos = 0; ok && pos < bytes.size();) {
        const std::size_t chunk = bytes.size() - pos < 1024 ? bytes.size() - pos : 1024;
        ssize_t n = ::write(fd, bytes.data() + pos, chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) ok = false;
        else pos += static_cast<std::size_t>(n);
    }
    if (::close(fd) != 0) ok = false;
    if (ok && ::rename(tmp.c_str(), path.c_str()) == 0) return true;
    ::unlink(tmp.c_str());
    return false;
}

namespace {

// The next line (ended by CR LF) from `pos`; false when no CR LF follows.
bool next_line(std::string_view body, std::size_t& pos, std::string_view& line) {
    const std::size_t end = body.find("\r\n", pos);
    if (end == std::string_view::npos) return false;
    line = body.substr(pos, end - pos);
    pos = end + 2;
    return true;
}

} // namespace

int Upload_Parse(std::string_view body, UploadPart& part) {
    static constexpr std::string_view kFileLine = "Content-Disposition: form-data; name=\"file\"; filename";
    static constexpr std::size_t kMaxName = 255;
    std::size_t pos = 0;
    std::string_view line;
    if (!next_line(body, pos, line)) return kUploadNothing;
    const std::size_t delimiter_len = line.size();
    do {
        if (!next_line(body, pos, line)) return kUploadNothing;
    } while (line.find(kFileLine) == std::string_view::npos);
    const std::size_t dot = line.rfind('.');
    part.name_out = dot == std::string_view::npos ? std::string("0") : std::string(line.substr(dot, kMaxName));
    // The part's content type and the empty line.
    for (int i = 0; i < 2; ++i)
        if (!next_line(body, pos, line)) return kUploadNothing;
    part.header_len = pos;
    // CR LF, "--" and CR LF around the closing delimiter follow the content.
    const std::size_t tail = delimiter_len + 6;
    if (body.size() <= pos + tail) return kUploadNothing;
    part.content_len = body.size() - pos - tail;
    return kUploadSaved;
}

std::string Upload_Path(const std::string& prefix, const std::string& name_out) {
    std::string name = name_out;
    if (!name.empty() && name.back() == '"') name.pop_back();
    for (char& c : name)
        if (c == '/' || static_cast<unsigned char>(c) < 0x20) c = '_';
    return prefix + name;
}

} // namespace trv
