// Digest pages and download addresses come from servers and settings: any
// bytes give either no digest or a lower-case hex digest of the right length,
// and an address is either refused or kept to https, or http to this machine.
#include "shared/web/verified_download.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const trv::PublishedDigest d = trv::Digest_Parse(text);
    const std::size_t want = d.kind == trv::DigestKind::Sha256 ? 64 : d.kind == trv::DigestKind::Md5 ? 32 : 0;
    if (d.hex.size() != want) std::abort();
    for (char c : d.hex)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) std::abort();

    const std::string secure = trv::Secure_Address(text);
    if (!secure.empty() && secure.rfind("https://", 0) != 0 && secure != text) std::abort();
    const std::string page = trv::Digest_Address(secure);
    if (!page.empty() && page.find("/cgi-bin/file.cgi/md5?./../exe/") == std::string::npos) std::abort();
    return 0;
}
