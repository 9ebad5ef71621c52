#include "upload.h"

#include "shared/platform/fd_io.h"

namespace trv {

bool Save_Bytes(const std::string& path, std::string_view bytes) {
    // An upload arrives once: it is flushed to disk before it takes the name.
    return File_Replace_Atomic(path, bytes) == 0;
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
