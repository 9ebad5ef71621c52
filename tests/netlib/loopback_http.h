/*
 * The constructor opens, binds and listens before it starts the serving thread, so Url and Port
 * are valid as soon as the object exists. The thread polls the listening socket every 50 ms, so
 * the destructor's stop flag ends it within that time. Each accepted connection is read, recorded
 * under the mutex, answered from the handler and closed before the next one is taken. Requests()
 * copies the record under the same mutex, so tests can read it while the thread runs.
 */
#pragma once
// A small HTTP/1.1 server on 127.0.0.1 for the client tests: it keeps every
// request exactly as it arrived and answers from a handler, one request per
// connection.
#include <arpa/inet.h>
#include <atomic>
#include <cstring>
#include <functional>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace trv_test {

struct HttpRequest {
    std::string head; // request line and header lines, CR LF kept, up to the empty line
    std::string body;
    // Returns the text before the first CR LF, or the whole head if there is none.
    [[nodiscard]] std::string line() const { return head.substr(0, head.find("\r\n")); }
    // Returns the text between the first and the last space of the request line. For example,
    // "POST /up HTTP/1.1" gives "/up".
    [[nodiscard]] std::string target() const {
        std::string l = line();
        std::size_t a = l.find(' '), b = l.rfind(' ');
        return l.substr(a + 1, b - a - 1);
    }
};

struct HttpReply {
    HttpReply() = default;
    HttpReply(int s, std::string b, std::string h = {}) : status(s), body(std::move(b)), headers(std::move(h)) {}
    int status = 200;
    std::string body;
    std::string headers; // extra header lines, each ending with CR LF
};

class LoopbackHttp {
public:
    using Handler = std::function<HttpReply(const HttpRequest&)>;

    explicit LoopbackHttp(Handler h) : handler_(std::move(h)) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        int one = 1;
        ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        // The port is left at 0, so the system picks a free port, which getsockname reads back
        // below.
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(fd_, 8);
        socklen_t len = sizeof a;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
        // The thread starts last, after fd_ and port_ are set, because serve reads fd_.
        thread_ = std::thread([this] { serve(); });
    }
    ~LoopbackHttp() {
        // The thread sees the flag within one 50 ms poll, or once the connection it is handling
        // has finished.
        stop_ = true;
        thread_.join();
        ::close(fd_);
    }

    [[nodiscard]] std::string Url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    [[nodiscard]] int Port() const { return port_; }
    [[nodiscard]] std::vector<HttpRequest> Requests() {
        std::lock_guard<std::mutex> l(m_);
        return requests_;
    }

private:
    void serve() {
        while (!stop_) {
            pollfd p{fd_, POLLIN, 0};
            // A timeout returns 0 and loops back to check stop_.
            if (::poll(&p, 1, 50) <= 0) continue;
            int c = ::accept(fd_, nullptr, nullptr);
            if (c < 0) continue;
            handle(c);
            ::close(c);
        }
    }

    static bool read_more(int c, std::string& buf) {
        pollfd p{c, POLLIN, 0};
        // Waits up to 5 s for more bytes. A timeout, a closed peer or an error ends the read.
        if (::poll(&p, 1, 5000) <= 0) return false;
        char tmp[4096];
        ssize_t n = ::recv(c, tmp, sizeof tmp, 0);
        if (n <= 0) return false;
        buf.append(tmp, static_cast<std::size_t>(n));
        return true;
    }

    void handle(int c) {
        std::string buf;
        std::size_t end;
        // Reads until the blank line that ends the head. A connection that closes earlier is
        // dropped without being recorded.
        while ((end = buf.find("\r\n\r\n")) == std::string::npos)
            if (!read_more(c, buf)) return;
        HttpRequest r;
        // end points at the start of CR LF CR LF, so end + 2 keeps the last header's CR LF and end
        // + 4 is where the body starts.
        r.head = buf.substr(0, end + 2);
        std::string rest = buf.substr(end + 4);
        std::size_t length = 0;
        // The search runs on a lower-case copy so any spelling of Content-Length matches. The 17
        // is the length of "\r\ncontent-length:".
        std::string lower = r.head;
        for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        if (auto k = lower.find("\r\ncontent-length:"); k != std::string::npos)
            length = std::stoul(lower.substr(k + 17));
        // Without a Content-Length, the body is whatever arrived with the head. A body cut short
        // is kept as it was received.
        while (rest.size() < length)
            if (!read_more(c, rest)) break;
        r.body = rest;
        {
            std::lock_guard<std::mutex> l(m_);
            // The request is recorded before the handler runs, so a test sees it even if the reply
            // cannot be sent.
            requests_.push_back(r);
        }
        HttpReply reply = handler_(r);
        // Every reply states its length and closes the connection. reply.headers goes in before
        // the blank line, so it must end in CR LF.
        std::string out = "HTTP/1.1 " + std::to_string(reply.status) + " Status\r\nContent-Length: " +
                          std::to_string(reply.body.size()) + "\r\nConnection: close\r\n" + reply.headers +
                          "\r\n" + reply.body;
        std::size_t sent = 0;
        while (sent < out.size()) {
            // MSG_NOSIGNAL stops a client that has hung up from raising SIGPIPE; send returns an
            // error instead and the loop stops.
            ssize_t n = ::send(c, out.data() + sent, out.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) break;
            sent += static_cast<std::size_t>(n);
        }
    }

    Handler handler_;
    int fd_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
    std::mutex m_;
    std::vector<HttpRequest> requests_;
};

} // namespace trv_test
