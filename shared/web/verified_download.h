#pragma once
// Downloads that are kept only when their digest matches the one the server
// publishes. The digest is asked of "<host>/cgi-bin/file.cgi/md5?./../exe/<path>"
// for a file at "<host>/exe/<path>"; its page body holds "OK=<md5 hex>;" and,
// from servers that offer it, "SHA256=<sha-256 hex>;", which is then checked
// instead. Both requests go over HTTPS with the certificate verified; plain
// http is taken only for a server on this machine (127.0.0.1, ::1, localhost).
// A file whose digest does not match is deleted: nothing here runs a file,
// and a package is handed to the package manager only as a VerifiedFile.
#include <functional>
#include <optional>
#include <string>
#include <utility>

namespace trv {

enum class DigestKind { None, Md5, Sha256 };

struct PublishedDigest {
    DigestKind kind = DigestKind::None;
    std::string hex; // lower case
};

// The digest a page body publishes: SHA-256 when it holds a well-formed one,
// else the MD5 between "OK=" and the next ";"; kind None when neither is well formed.
[[nodiscard]] PublishedDigest Digest_Parse(const std::string& body);

// The address a download goes to: "https://" kept; "http://" turned into
// "https://" unless the host is this machine; "" for anything else.
[[nodiscard]] std::string Secure_Address(const std::string& address);

// The digest page's address for a file address ".../exe/<path>"; "" when the
// address has no "/exe/" folder after its host.
[[nodiscard]] std::string Digest_Address(const std::string& file_address);

enum class DownloadStatus {
    Ok,        // the file is at the target and its digest matched
    Insecure,  // the address cannot be fetched over a verified connection
    NoDigest,  // the server published no digest for the file: nothing downloaded
    Failed,    // the download did not arrive (unreachable, shorter than asked, HTTP error)
    Mismatch,  // the digest did not match: the file was deleted
    TooSmall,  // the file matched but is smaller than the caller accepts: deleted
};

struct DownloadResult;

// A downloaded file whose digest matched; only Download_Verified makes one.
class VerifiedFile {
public:
    [[nodiscard]] const std::string& Path() const { return path_; }
    [[nodiscard]] const PublishedDigest& Digest() const { return digest_; }
    // Whether the file on disk still has the digest it was verified with.
    [[nodiscard]] bool StillMatches() const;

private:
    friend DownloadResult Download_Verified(const std::string&, const std::string&, long long);
    VerifiedFile(std::string path, PublishedDigest digest) : path_(std::move(path)), digest_(std::move(digest)) {}
    std::string path_;
    PublishedDigest digest_;
};

struct DownloadResult {
    DownloadStatus status = DownloadStatus::Failed;
    std::string address;               // the (secured) file address last tried, for a manual download
    long long size = 0;                // bytes of the file that matched (also when TooSmall)
    std::optional<VerifiedFile> file;  // set only when status is Ok
};

// Downloads `address` into `target` when the server publishes its digest and
// the file matches it. The file arrives under a temporary name beside the
// target and takes the target's name only once it matched; a file already at
// the target is kept only when it matches too. `min_len`: a shorter download fails.
[[nodiscard]] DownloadResult Download_Verified(const std::string& address, const std::string& target,
                                               long long min_len);

// `name` from the support servers (Support_Base mode 0, then mode 1) into
// `folder` (created when missing): "<server>exe/<name>", stopping at the first
// server whose file matched. `each` sees every server's outcome (the windows
// tell the user of a mismatch before the next server is tried).
[[nodiscard]] DownloadResult Support_Download(const std::string& name, const std::string& folder, long long min_len,
                                              const std::function<void(const DownloadResult&)>& each = {});

} // namespace trv
