#pragma once
// One accepted connection of the listener, plain or TLS, as the HTTP library reads and writes it:
// every read bounded by the request's deadline, every wait cut short by a stop.

#include "http/Listener.h"

#include <openssl/ssl.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <chrono>

namespace conn {
using Clock = std::chrono::steady_clock;
constexpr int kSliceMs = 100; // how often a waiting connection looks at the stop flag

int msUntil(Clock::time_point t);

// Waits until `fd` is ready for `events`, the time is up or the listener stops.
bool waitFor(int fd, short events, Clock::time_point until, const std::atomic<bool>& stopping);

void addressOf(int fd, bool peer, std::string& ip, int& port);

// One accepted connection, plain or TLS. Reads share the current request's deadline.
class ConnStream : public httplib::Stream {
  public:
    ConnStream(int fd, SSL* ssl, const ListenerLimits& l, const std::atomic<bool>& stopping)
        : fd_(fd), ssl_(ssl), limits_(l), stopping_(stopping) {}

    void startRequest() {
        deadline_ = Clock::now() + std::chrono::milliseconds(limits_.requestDeadlineMs);
        begun_ = false;
    }
    Clock::time_point deadline() const { return deadline_; }

    bool is_readable() const override { return pending() || waitFor(fd_, POLLIN, deadline_, stopFlag()); }
    bool is_writable() const override {
        return waitFor(fd_, POLLOUT, Clock::now() + std::chrono::milliseconds(limits_.writeTimeoutMs), stopFlag());
    }

    // A read ran out of time: the library answers 400, but the connection must end.
    bool timedOut() const { return timedOut_; }

    ssize_t read(char* ptr, size_t size) override {
        for (;;) {
            if (!pending() && !waitFor(fd_, POLLIN, deadline_, stopFlag())) {
                timedOut_ = true;
                return -1;
            }
            if (!ssl_) {
                const ssize_t n = ::recv(fd_, ptr, size, 0);
                if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
                if (n > 0) begun_ = true;
                return n;
            }
            const int n = SSL_read(ssl_, ptr, int(std::min<size_t>(size, 1 << 30)));
            if (n > 0) begun_ = true;
            if (n > 0) return n;
            const int err = SSL_get_error(ssl_, n);
            if (err == SSL_ERROR_WANT_READ || err == SSL_ERROR_WANT_WRITE) continue; // a record in parts
            return -1;
        }
    }

    ssize_t write(const char* ptr, size_t size) override {
        if (!is_writable()) return -1;
        if (!ssl_) return ::send(fd_, ptr, size, MSG_NOSIGNAL);
        const int n = SSL_write(ssl_, ptr, int(std::min<size_t>(size, 1 << 30)));
        return n > 0 ? n : -1;
    }

    void get_remote_ip_and_port(std::string& ip, int& port) const override { addressOf(fd_, true, ip, port); }
    void get_local_ip_and_port(std::string& ip, int& port) const override { addressOf(fd_, false, ip, port); }
    socket_t socket() const override { return fd_; }

  private:
    bool pending() const { return ssl_ && SSL_pending(ssl_) > 0; }
    // A stop ends a connection waiting for its next request, but a request that has begun is
    // read, handled and answered first (its deadline and the write time-out still bound it).
    const std::atomic<bool>& stopFlag() const {
        static const std::atomic<bool> never{false};
        return begun_ ? never : stopping_;
    }

    int fd_;
    SSL* ssl_;
    const ListenerLimits& limits_;
    const std::atomic<bool>& stopping_;
    Clock::time_point deadline_ = Clock::now();
    bool timedOut_ = false;
    bool begun_ = false; // a byte of the current request has arrived
};
} // namespace conn
