#pragma once
// Saving uploaded and handed-over bytes as files.
#include <cstddef>
#include <string>
#include <string_view>

namespace trv {

enum UploadResult : int { kUploadSaved = 0, kUploadNoMemory = 1, kUploadNothing = 2, kUploadCannotCreate = 3 };

// Writes `bytes` as the file `path`, replacing an old file only once the new
// one is complete and on disk. false when it cannot be created or written.
[[nodiscard]] bool Save_Bytes(const std::string& path, std::string_view bytes);

// What the parser found in an uploaded multipart/form-data body.
struct UploadPart {
    std::size_t header_len = 0;  // bytes up to the start of the file's content
    std::string name_out;        // from the file name's last "." to its line's end, or "0"
    std::size_t content_len = 0; // bytes of the file's content
};

// Takes the body apart: the first line is the delimiter line; the part whose
// line holds `Content-Disposition: form-data; name="file"; filename` is the
// file; its content runs up to the closing delimiter. kUploadSaved when the
// file part has content, else kUploadNothing.
[[nodiscard]] int Upload_Parse(std::string_view body, UploadPart& part);

// The file name the content is saved under: the prefix and the name output
// without a closing quote; "/" and control characters become "_".
[[nodiscard]] std::string Upload_Path(const std::string& prefix, const std::string& name_out);

} // namespace trv
