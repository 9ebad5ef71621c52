#include "converter/session_link.h"

#include "converter/settings.h"
#include "converter/startup.h"
#include "shared/base/text_search.h"
#include "shared/files/fileops.h"
#include "shared/platform/paths.h"
#include "shared/session/identity.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace trv {

namespace {

constexpr const char kHeader[] = "K3621-RESULT 1\n";
// Paths and a flag: anything longer is not one of ours.
constexpr std::size_t kMaxMessage = 64 * 1024;

bool make_address(const std::string& path, sockaddr_un& a) {
    std::memset(&a, 0, sizeof a);
    a.sun_family = AF_UNIX;
    if (path.empty() || path.size() >= sizeof a.sun_path) return false;
    std::memcpy(a.sun_path, path.data(), path.size());
    return true;
}

bool peer_is_me(int fd) {
    ucred cred {};
    socklen_t len = sizeof cred;
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) == 0 && cred.uid == ::getuid();
}

// A reader that stops waiting: a peer that connects and sends nothing must
// not hold the session (or the print job) forever.
void limit_wait(int fd) {
    timeval tv {};
    tv.tv_sec = 5;
    (void)::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    (void)::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
}

int read_limited(int fd, std::string& out) {
    char buf[4096];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno;
        if (n == 0) return 0;
        out.append(buf, static_cast<std::size_t>(n));
        if (out.size() > kMaxMessage) return EMSGSIZE;
    }
}

Fd connect_to(const std::string& path) {
    sockaddr_un a {};
    if (!make_address(path, a)) return Fd();
    Fd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!fd) return Fd();
    if (::connect(fd.get(), reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) return Fd();
    return fd;
}

// One blocking send of a small message; a peer that went away must not end
// this process with SIGPIPE (the print job or the whole session).
bool send_whole(int fd, const std::string& m) {
    ssize_t n;
    do n = ::send(fd, m.data(), m.size(), MSG_NOSIGNAL);
    while (n < 0 && errno == EINTR);
    return n == static_cast<ssize_t>(m.size());
}

SessionLoopFn g_loop = nullptr;

} // namespace

std::string Session_SocketPath() {
    const char* dir = std::getenv("XDG_RUNTIME_DIR");
    std::string folder = dir && *dir ? std::string(dir) : "/run/user/" + std::to_string(::getuid());
    if (folder.back() != '/') folder += '/';
    return folder + "K3621.sock";
}

std::string Session_Encode(const SessionResult& r) {
    std::string m = kHeader;
    m += r.output;
    m += '\0';
    m += r.psFile;
    m += '\0';
    m += r.pdfImg == 1 ? '1' : '0';
    return m;
}

bool Session_Decode(const std::string& bytes, SessionResult& r) {
    const std::size_t h = sizeof kHeader - 1;
    if (bytes.size() > kMaxMessage || bytes.compare(0, h, kHeader) != 0) return false;
    const std::size_t a = bytes.find('\0', h);
    if (a == std::string::npos) return false;
    const std::size_t b = bytes.find('\0', a + 1);
    if (b == std::string::npos || b + 2 != bytes.size()) return false;
    const char flag = bytes[b + 1];
    if (flag != '0' && flag != '1') return false;
    SessionResult out;
    out.output = bytes.substr(h, a - h);
    out.psFile = bytes.substr(a + 1, b - a - 1);
    out.pdfImg = flag - '0';
    // Only absolute paths name files the session may show.
    if (out.output.empty() || out.output[0] != '/' || (!out.psFile.empty() && out.psFile[0] != '/')) return false;
    r = out;
    return true;
}

int Session_Send(const SessionResult& r, const std::string& socketPath) {
    Fd fd = connect_to(socketPath);
    if (!fd || !peer_is_me(fd.get())) return 0;
    limit_wait(fd.get());
    const std::string m = Session_Encode(r);
    if (!send_whole(fd.get(), m)) return 0;
    (void)::shutdown(fd.get(), SHUT_WR);
    char ack = 0;
    std::size_t got = 0;
    return Fd_Read_Full(fd.get(), &ack, 1, got) == 0 && got == 1 && ack == '1' ? 1 : 0;
}

Fd Session_Listen(const std::string& socketPath, int& err) {
    err = 0;
    sockaddr_un a {};
    if (!make_address(socketPath, a)) {
        err = ENAMETOOLONG;
        return Fd();
    }
    if (Fd live = connect_to(socketPath)) {
        err = EADDRINUSE;
        return Fd();
    }
    struct stat st {};
    if (::lstat(socketPath.c_str(), &st) == 0) {
        // Only a socket left by an ended session is replaced, never another file.
        if (!S_ISSOCK(st.st_mode)) {
            err = EEXIST;
            return Fd();
        }
        (void)::unlink(socketPath.c_str());
    }
    Fd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!fd) {
        err = errno;
        return Fd();
    }
    // The socket file is created 0600 from the start: no moment where another user may connect.
    const mode_t old = ::umask(0177);
    const int b = ::bind(fd.get(), reinterpret_cast<sockaddr*>(&a), sizeof a);
    const int e = errno;
    ::umask(old);
    if (b != 0 || ::listen(fd.get(), 16) != 0) {
        err = b != 0 ? e : errno;
        return Fd();
    }
    return fd;
}

int Session_Accept(int listenFd, SessionResult& r) {
    Fd c(::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC));
    if (!c || !peer_is_me(c.get())) return 0;
    limit_wait(c.get());
    std::string bytes;
    if (read_limited(c.get(), bytes) != 0 || !Session_Decode(bytes, r)) return 0;
    (void)send_whole(c.get(), "1");
    return 1;
}

void Session_ShowResult(const std::string& fileName) {
    if (fileName.empty()) return;
    const std::string& out = Job().JobOutFile;
    SessionResult r;
    r.output = Path_FileName(out) == fileName ? out : Settings().WorkFolder + fileName;
    r.psFile = Job().JobPsFile;
    r.pdfImg = Job().PdfImgMode;
    std::printf("%s\n", r.output.c_str());
    std::fflush(stdout);
    (void)Session_Send(r, Session_SocketPath());
}

void Session_Loop_Set(SessionLoopFn fn) { g_loop = fn; }

int Session_Main() {
    if (!g_loop) {
        std::fprintf(stderr, "K3621 --session: no display, no session to serve\n");
        return 1;
    }
    // The session shows results with the user's own settings, read once. It
    // asks no registration at login: the converter itself does when started.
    Root_Init();
    Job().UserFolder = Trv_Folders().user;
    ConverterSettings& s = Settings();
    s = ConverterSettings{};
    (void)LoadSettings(s, Settings_Path(Job().UserFolder));
    if (Str_Trim(s.WorkFolder, kWhiteSpace).empty()) s.WorkFolder = Job().UserFolder + "PdfWriter";
    s.WorkFolder = Folder_Slash(s.WorkFolder);
    return g_loop();
}

} // namespace trv
