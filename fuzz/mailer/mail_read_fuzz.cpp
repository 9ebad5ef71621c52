// The stored-mail reader over arbitrary bytes: it must not crash, and every
// attachment it reports must be a file it wrote inside its folder.
#include "mailer/bsmtp_read.h"
#include "mailer/mail_read.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

// Made once per process; mkdtemp fills the XXXXXX in place, and the trailing slash makes the
// prefix test below match only paths inside the folder.
const std::string& Folder() {
    static const std::string folder = [] {
        std::string tmpl = (std::filesystem::temp_directory_path() / "trvfuzzXXXXXX").string();
        if (!::mkdtemp(tmpl.data())) std::abort();
        return tmpl + "/";
    }();
    return folder;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::string& folder = Folder();
    // Entries starting "File: " name attachments the reader wrote; any other entry has its text
    // after the first colon passed to Mail_Entry.
    auto entries = trv::ReadMail_Bytes(bytes, "subject:from:date:to:cc:bcc:", folder);
    if (entries) {
        for (const std::string& e : *entries) {
            if (e.rfind("File: ", 0) == 0) {
                std::string path = e.substr(6);
                if (path.compare(0, folder.size(), folder) != 0) std::abort();
                std::string name = path.substr(folder.size());
                if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..")
                    std::abort();
                if (!std::filesystem::is_regular_file(path)) std::abort();
            } else {
                auto colon = e.find(':');
                if (colon != std::string::npos) (void)trv::Mail_Entry(e.substr(colon + 1));
            }
        }
    }
    // Checked on every input, whether or not the reader accepted it.
    std::string safe = trv::Mail_Safe_FileName(bytes);
    if (safe.empty() || safe.find('/') != std::string::npos || safe == "." || safe == ".." || safe.size() > 250)
        std::abort();
    std::error_code ec;
    // Empties the folder so each run starts clean; passing ec makes errors come back in it instead
    // of throwing.
    for (const auto& f : std::filesystem::directory_iterator(folder, ec)) std::filesystem::remove(f.path(), ec);
    return 0;
}
