#include "http/Listener.h"
#include "http/ConnStream.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace {
using namespace conn;

// Set by the body cap on the worker's thread: the rest of the body is unread, so the
// connection cannot carry another request.
thread_local bool closeAfterAnswer = false;

void setTimeout(int fd, int option, int ms) {
    timeval tv{ms / 1000, (ms % 1000) * 1000};
    ::setsockopt(fd, SOL_SOCKET, option, &tv, sizeof tv);
}

// After an answer given before its body was read: the client may still be sending that body.
// Closing with it unread would reset the connection, and a client's system drops an answer that
// a reset overtakes, so the rest is read away for a moment after the answer has gone.
void drainUnread(int fd, const std::atomic<bool>& stopping) {
    constexpr auto kLinger = std::chrono::seconds(2);
    constexpr std::size_t kMost = 32 * 1024 * 1024;
    ::shutdown(fd, SHUT_WR);
    const auto until = Clock::now() + kLinger;
    char buf[64 * 1024];
    for (std::size_t read = 0; read < kMost && waitFor(fd, POLLIN, until, stopping);) {
        const ssize_t n = ::recv(fd, buf, sizeof buf, MSG_DONTWAIT);
        if (n <= 0 && !(n < 0 && (errno == EAGAIN || errno == EINTR))) break;
        if (n > 0) read += std::size_t(n);
    }
}

void turnAway(int fd, bool plain) {
    if (plain) {
        static const char busy[] = "HTTP/1.1 503 Service Unavailable\r\nContent-Type: text/plain\r\n"
                                   "Content-Length: 5\r\nRetry-After: 1\r\nConnection: close\r\n\r\nBusy\n";
        [[maybe_unused]] const ssize_t n = ::send(fd, busy, sizeof busy - 1, MSG_NOSIGNAL | MSG_DONTWAIT);
    }
    ::shutdown(fd, SHUT_RDWR);
    ::close(fd);
}
} // namespace

struct Listener::Impl {
    Process process;
    int listenFd;
    std::atomic<SSL_CTX*> tls; // a reference of ours, swapped by useTls()
    ListenerLimits limits;
    std::atomic<bool> stopping{false};

    std::mutex m;
    std::condition_variable cv;
    std::deque<int> queue;
    std::condition_variable done;
    int idle = 0;
    int live = 0; // worker threads
    int open = 0; // connections accepted and not yet closed

    Impl(Process p, int fd, SSL_CTX* ctx, ListenerLimits l) : process(std::move(p)), listenFd(fd), tls(ctx), limits(l) {
        if (ctx) SSL_CTX_up_ref(ctx);
    }
    ~Impl() {
        if (SSL_CTX* ctx = tls.load()) SSL_CTX_free(ctx);
    }

    void serve(int fd);
    void worker();
    bool hand(int fd);
    void spawn();
};

void Listener::Impl::serve(int fd) {
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one); // answers go out at once
    setTimeout(fd, SO_RCVTIMEO, kSliceMs);                        // bounds a TLS read inside a record
    setTimeout(fd, SO_SNDTIMEO, limits.writeTimeoutMs);
    SSL* ssl = nullptr;
    if (tls.load()) {
        // The context may be swapped meanwhile; SSL_new takes its own reference.
        std::lock_guard lock(m);
        ssl = SSL_new(tls.load());
    }
    ConnStream conn(fd, ssl, limits, stopping);
    conn.startRequest(); // the handshake and the first request share one deadline
    if (ssl) {
        SSL_set_fd(ssl, fd);
        for (;;) {
            const int r = SSL_accept(ssl);
            if (r == 1) break;
            const int err = SSL_get_error(ssl, r);
            const bool again = (err == SSL_ERROR_WANT_READ || err == SSL_ERROR_WANT_WRITE) &&
                               waitFor(fd, err == SSL_ERROR_WANT_READ ? POLLIN : POLLOUT, conn.deadline(), stopping);
            if (!again) {
                SSL_free(ssl);
                ::close(fd);
                return;
            }
        }
    }
    for (int left = limits.keepAliveMax; left > 0 && !stopping; --left) {
        if (left != limits.keepAliveMax) {
            // Between requests only the keep-alive time counts; the deadline starts with a byte.
            const auto until = Clock::now() + std::chrono::milliseconds(limits.keepAliveMs);
            if (!(ssl && SSL_pending(ssl) > 0) && !waitFor(fd, POLLIN, until, stopping)) break;
            conn.startRequest();
        }
        closeAfterAnswer = false;
        bool closed = false;
        const bool ok = process(conn, left == 1, closed);
        if (!ok || closed || closeAfterAnswer || conn.timedOut()) break;
    }
    if (ssl) {
        SSL_shutdown(ssl);
        SSL_free(ssl);
    }
    if (closeAfterAnswer) drainUnread(fd, stopping);
    ::shutdown(fd, SHUT_RDWR);
    ::close(fd);
}

void Listener::Impl::worker() {
    std::unique_lock lock(m);
    for (;;) {
        ++idle;
        const bool woke = cv.wait_for(lock, std::chrono::seconds(30), [&] { return stopping || !queue.empty(); });
        --idle;
        if (queue.empty() && (stopping || (!woke && live > warmWorkers()))) break; // past a burst
        if (queue.empty()) continue;
        const int fd = queue.front();
        queue.pop_front();
        lock.unlock();
        serve(fd);
        lock.lock();
        --open;
    }
    --live;
    done.notify_all();
}

bool Listener::Impl::hand(int fd) {
    std::lock_guard lock(m);
    if (open >= limits.maxConnections) return false;
    ++open;
    queue.push_back(fd);
    // Every open connection gets a thread, so a slow one never holds up the next.
    if (idle < int(queue.size())) spawn();
    cv.notify_one();
    return true;
}

void Listener::Impl::spawn() {
    ++live;
    std::thread([this] { worker(); }).detach(); // run() waits for `live` to reach 0
}

Listener::Listener(Process process, socket_t fd, SSL_CTX* tls, ListenerLimits limits)
    : d(std::make_unique<Impl>(std::move(process), fd, tls, limits)) {
    // The library listens with a short queue; a burst of hundreds of clients needs more.
    ::listen(fd, limits.backlog);
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
}

Listener::~Listener() {
    stop();
}

int Listener::warmWorkers() {
    const unsigned cores = std::thread::hardware_concurrency();
    return int(std::max(4u, cores * 2));
}

void Listener::run() {
    {
        std::lock_guard lock(d->m);
        for (int i = 0; i < warmWorkers(); ++i)
            d->spawn();
    }
    while (!d->stopping) {
        pollfd p{d->listenFd, POLLIN, 0};
        if (::poll(&p, 1, kSliceMs) <= 0) continue;
        const int fd = ::accept4(d->listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        if (d->stopping || !d->hand(fd)) turnAway(fd, d->tls == nullptr);
    }
    std::unique_lock lock(d->m);
    d->cv.notify_all();
    d->done.wait(lock, [&] { return d->live == 0; });
    for (int fd : d->queue)
        ::close(fd);
    d->queue.clear();
}

void Listener::stop() {
    d->stopping = true;
    std::lock_guard lock(d->m);
    d->cv.notify_all();
}

std::string Listener::clientAddress(const httplib::Request& req, const QList<QHostAddress>& trusted) {
    const auto isTrusted = [&trusted](const QHostAddress& a) {
        return std::any_of(trusted.cbegin(), trusted.cend(),
                           [&a](const QHostAddress& t) { return t.isEqual(a, QHostAddress::TolerantConversion); });
    };
    // One spelling per address, so an IPv4 client behind an IPv6 socket counts as itself.
    const auto spelled = [](const QHostAddress& a) {
        bool v4 = false;
        const quint32 ip4 = a.toIPv4Address(&v4);
        return (v4 ? QHostAddress(ip4) : a).toString().toStdString();
    };
    const QHostAddress peer(QString::fromStdString(req.remote_addr));
    if (peer.isNull() || !isTrusted(peer)) return req.remote_addr;
    // Every X-Forwarded-For header, in order, is one list.
    QStringList entries;
    for (std::size_t i = 0; i < req.get_header_value_count("X-Forwarded-For"); ++i)
        entries << QString::fromStdString(req.get_header_value("X-Forwarded-For", i)).split(QLatin1Char(','));
    QHostAddress client = peer;
    for (qsizetype i = entries.size() - 1; i >= 0 && isTrusted(client); --i) {
        const QString e = entries[i].trimmed();
        const QHostAddress a(e.size() <= 45 ? e : QString());
        if (a.isNull()) break;
        client = a;
    }
    return spelled(client);
}

void Listener::useTls(SSL_CTX* ctx) {
    SSL_CTX_up_ref(ctx);
    SSL_CTX* old = nullptr;
    {
        std::lock_guard lock(d->m);
        old = d->tls.exchange(ctx);
    }
    if (old) SSL_CTX_free(old); // connections made with it hold their own references
}

void Listener::skipBrotli(const httplib::Request& req) {
    // The library compresses with Brotli at its slowest setting: seconds of CPU for a 2 MB answer,
    // while gzip takes milliseconds. The request object is the server's own, not a constant.
    auto& headers = const_cast<httplib::Request&>(req).headers;
    auto range = headers.equal_range("Accept-Encoding");
    for (auto it = range.first; it != range.second; ++it) {
        std::string kept;
        std::size_t start = 0;
        const std::string& v = it->second;
        while (start <= v.size()) {
            std::size_t comma = v.find(',', start);
            if (comma == std::string::npos) comma = v.size();
            std::string token = v.substr(start, comma - start);
            const auto first = token.find_first_not_of(' ');
            token = first == std::string::npos ? std::string() : token.substr(first);
            if (!token.empty() && token.rfind("br", 0) != 0) kept += (kept.empty() ? "" : ", ") + token;
            start = comma + 1;
        }
        it->second = kept.empty() ? std::string("identity") : kept;
    }
}

httplib::Server::HandlerResponse Listener::screen(const httplib::Request& req, httplib::Response& res,
                                                  std::size_t maxBytes, bool lengthRequired) {
    skipBrotli(req);
    const std::string declared = req.get_header_value("Content-Length");
    if (declared.empty() && lengthRequired && req.has_header("Transfer-Encoding")) {
        closeAfterAnswer = true;
        res.status = 411;
        res.set_header("Connection", "close");
        res.set_content("Length required\n", "text/plain");
        return httplib::Server::HandlerResponse::Handled;
    }
    if (declared.empty()) return httplib::Server::HandlerResponse::Unhandled;
    char* end = nullptr;
    errno = 0;
    const unsigned long long n = std::strtoull(declared.c_str(), &end, 10);
    if (errno == 0 && end && *end == '\0' && n <= maxBytes) return httplib::Server::HandlerResponse::Unhandled;
    closeAfterAnswer = true;
    res.status = 413;
    res.set_header("Connection", "close");
    res.set_content("Request body too large\n", "text/plain");
    return httplib::Server::HandlerResponse::Handled;
}

void Listener::closeAfterThisAnswer() {
    closeAfterAnswer = true;
}

void Listener::limitBodies(httplib::Server& server, std::size_t maxBytes) {
    server.set_payload_max_length(maxBytes); // chunked bodies are counted as they arrive
    server.set_pre_routing_handler(
        [maxBytes](const httplib::Request& req, httplib::Response& res) { return screen(req, res, maxBytes); });
}
