#include "package_admit.h"

#include "shared/base/program_names.h"
#include "shared/platform/fd_io.h"
#include "shared/platform/process.h"
#include "shared/runtime/sha256.h"
#include "utillib/md5.h"

#include <cstring>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

namespace trv {

namespace {

std::string lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'F') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

std::string error_text(int e) { return std::strerror(e); }

// The folder the copies go into, opened from "/" down one name at a time
// without following a link. Every folder above it belongs to root (or to
// `owner`) and nobody else can write it, unless it is sticky (as /tmp is):
// then only the owner of the next folder can replace it, and that owner is
// checked in turn. Missing folders are created (each inside one already
// checked); the last must be `owner`'s and is made 0700.
Fd open_work_folder(const std::string& path, uid_t owner, std::string& why) {
    if (path.empty() || path[0] != '/') {
        why = "the work folder is not an absolute path: " + path;
        return Fd();
    }
    Fd dir = Fd_Open("/", O_RDONLY | O_DIRECTORY);
    std::string walked;
    std::size_t pos = 1;
    while (dir && pos < path.size()) {
        std::size_t slash = path.find('/', pos);
        if (slash == std::string::npos) slash = path.size();
        const std::string name = path.substr(pos, slash - pos);
        pos = slash + 1;
        if (name.empty()) continue;
        walked += "/" + name;
        const bool last = path.find_first_not_of('/', pos) == std::string::npos;
        if (::mkdirat(dir.get(), name.c_str(), last ? 0700 : 0755) != 0 && errno != EEXIST) {
            why = walked + ": " + error_text(errno);
            return Fd();
        }
        Fd next(::openat(dir.get(), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        struct stat st {};
        if (!next || ::fstat(next.get(), &st) != 0) {
            why = walked + ": " + error_text(errno) + " (a symbolic link is not followed)";
            return Fd();
        }
        const bool others_write = (st.st_mode & 022) != 0 && (st.st_mode & S_ISVTX) == 0;
        if (last ? st.st_uid != owner : ((st.st_uid != 0 && st.st_uid != owner) || others_write)) {
            why = walked + " is not a folder of root's alone";
            return Fd();
        }
        if (last && (st.st_mode & 07777) != 0700 && ::fchmod(next.get(), 0700) != 0) {
            why = walked + ": " + error_text(errno);
            return Fd();
        }
        dir = std::move(next);
    }
    return dir;
}

// The caller's file for reading: the name itself must not be a link, and
// only a regular file of the caller's (or root's) is opened at all, so that
// naming a device, a pipe or somebody else's file gains nothing.
Fd open_caller_file(const AdmitRequest& r, long long max_bytes, std::string& why) {
    Fd at(::open(r.file.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    struct stat st {};
    if (!at || ::fstat(at.get(), &st) != 0) {
        why = r.file + ": " + error_text(errno);
        return Fd();
    }
    if (S_ISLNK(st.st_mode)) why = r.file + " is a symbolic link";
    else if (!S_ISREG(st.st_mode)) why = r.file + " is not a regular file";
    else if (st.st_uid != r.caller && st.st_uid != 0) why = r.file + " belongs to another user";
    else if (st.st_size > max_bytes) why = r.file + " is too large for a package";
    if (!why.empty()) return Fd();
    // Opened again through the descriptor: the very file examined, whatever the name points to now.
    Fd fd = Fd_Open(("/proc/self/fd/" + std::to_string(at.get())).c_str(), O_RDONLY | O_NOCTTY);
    struct stat again {};
    if (!fd || ::fstat(fd.get(), &again) != 0 || again.st_ino != st.st_ino || again.st_dev != st.st_dev) {
        why = r.file + ": cannot be read (" + error_text(errno) + ")";
        return Fd();
    }
    return fd;
}

class Hasher {
public:
    explicit Hasher(AdmitDigest kind) : kind_(kind) {}
    void Update(const char* p, std::size_t n) {
        if (kind_ == AdmitDigest::Sha256) sha_.Update(p, n);
        else md5_.Update(p, n);
    }
    std::string Hex() {
        if (kind_ == AdmitDigest::Sha256) return sha_.HexFinal();
        std::uint8_t d[16];
        char text[33];
        md5_.Final(d);
        Md5_HexText(d, text);
        return text;
    }

private:
    AdmitDigest kind_;
    Sha256 sha_;
    Md5 md5_;
};

// Copies everything of `from` into `to` and returns the digest of exactly
// the bytes written; "" (with `why`) on a failure or beyond `max_bytes`.
std::string copy_and_digest(int from, int to, AdmitDigest kind, long long max_bytes, std::string& why) {
    Hasher h(kind);
    char buf[65536];
    long long total = 0;
    for (;;) {
        std::size_t got = 0;
        if (int e = Fd_Read_Full(from, buf, sizeof buf, got)) {
            why = "reading the package: " + error_text(e);
            return {};
        }
        if (got == 0) break;
        total += static_cast<long long>(got);
        if (total > max_bytes) {
            why = "the package grew beyond its limit while it was copied";
            return {};
        }
        if (int e = Fd_Write_All(to, buf, got)) {
            why = "copying the package: " + error_text(e);
            return {};
        }
        h.Update(buf, got);
    }
    if (::fsync(to) != 0) {
        why = "copying the package: " + error_text(errno);
        return {};
    }
    return h.Hex();
}

// Runs a program of a fixed path and waits for it: its exit code, -1 when it
// did not start or ended by a signal. Our own descriptors are all close-on-exec.
int run(const std::vector<std::string>& argv, const std::string& output = {}) {
    ProcessOptions o;
    o.stdout_path = output;
    const ProcessResult r = Process_Run(argv, o);
    return r.started ? r.exit_code : -1;
}

std::string random_name() {
    unsigned char bytes[8] = {};
    (void)::getrandom(bytes, sizeof bytes, 0);
    static const char hex[] = "0123456789abcdef";
    std::string s = "install.";
    for (unsigned char b : bytes) s += hex[b >> 4], s += hex[b & 15];
    return s;
}

// The copy's own name: the downloaded file's name when it is a plain one.
std::string copy_name(const std::string& file) {
    const std::string base = file.substr(file.rfind('/') + 1);
    for (unsigned char c : base)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_' ||
              c == '-' || c == '+'))
            return "package.deb";
    return base.empty() || base[0] == '.' ? "package.deb" : base;
}

// The fresh folder of one run and the files in it, removed again at the end.
struct Scratch {
    int parent = -1;
    std::string folder;
    std::vector<std::string> names;
    Fd dir;
    ~Scratch() {
        for (const std::string& n : names) (void)::unlinkat(dir.get(), n.c_str(), 0);
        if (!folder.empty()) (void)::unlinkat(parent, folder.c_str(), AT_REMOVEDIR);
    }
};

} // namespace

bool Admit_Digest_Valid(AdmitDigest kind, const std::string& hex) {
    const std::size_t want = kind == AdmitDigest::Sha256 ? 64 : 32;
    if (hex.size() != want) return false;
    for (char c : hex)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))) return false;
    return true;
}

int Admit_Package(const AdmitRequest& request, const AdmitPlaces& places, std::string& why) {
    why.clear();
    if (!Admit_Digest_Valid(request.kind, request.hex)) {
        why = "not a digest: " + request.hex;
        return kAdmitUsage;
    }
    if (!Is_Package_File_Path(request.file)) {
        why = "not the absolute path of a package file: " + request.file;
        return kAdmitUsage;
    }
    Fd source = open_caller_file(request, places.max_bytes, why);
    if (!source) return kAdmitRefused;
    Fd work = open_work_folder(places.work, places.owner, why);
    if (!work) return kAdmitRefused;

    Scratch s;
    s.parent = work.get();
    for (int tries = 0; tries < 10 && s.folder.empty(); ++tries) {
        const std::string name = random_name();
        if (::mkdirat(work.get(), name.c_str(), 0700) == 0) s.folder = name;
        else if (errno != EEXIST) break;
    }
    if (!s.folder.empty()) s.dir = Fd(::openat(work.get(), s.folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!s.dir) {
        why = places.work + ": no folder for the copy (" + error_text(errno) + ")";
        return kAdmitRefused;
    }
    const std::string name = copy_name(request.file);
    s.names = {name, "package-name"};
    Fd copy(::openat(s.dir.get(), name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!copy) {
        why = places.work + ": " + error_text(errno);
        return kAdmitRefused;
    }
    const std::string got = copy_and_digest(source.get(), copy.get(), request.kind, places.max_bytes, why);
    if (got.empty()) return kAdmitRefused;
    if (int e = copy.close()) {
        why = "copying the package: " + error_text(e);
        return kAdmitRefused;
    }
    if (got != lower(request.hex)) {
        why = request.file + " is no longer the package that was checked (its digest is " + got + ")";
        return kAdmitChanged;
    }
    const std::string folder = places.work + "/" + s.folder + "/", path = folder + name;
    std::string package;
    if (run({places.dpkg_deb, "--field", path, "Package"}, folder + "package-name") != 0 ||
        Path_Read_All(folder + "package-name", package) != 0 ||
        package.substr(0, package.find_last_not_of(" \t\r\n") + 1) != places.package) {
        why = request.file + " is not a package of " + places.package;
        return kAdmitRefused;
    }
    std::vector<std::string> argv = places.installer;
    argv.push_back(path);
    if (run(argv) != 0) {
        why = "the package manager could not install " + request.file;
        return kAdmitInstallerFailed;
    }
    return kAdmitInstalled;
}

} // namespace trv
