#pragma once
// A bare TCP client on loopback for tests that must send malformed, slow or partial requests.

#include <QByteArray>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

class RawClient {
  public:
    explicit RawClient(int port) {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(quint16(port));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
            ::close(fd_);
            fd_ = -1;
        }
    }
    ~RawClient() {
        if (fd_ >= 0) ::close(fd_);
    }
    RawClient(const RawClient&) = delete;
    RawClient& operator=(const RawClient&) = delete;

    bool connected() const { return fd_ >= 0; }
    int fd() const { return fd_; }
    bool send(const QByteArray& bytes) {
        return fd_ >= 0 && ::send(fd_, bytes.constData(), std::size_t(bytes.size()), MSG_NOSIGNAL) == bytes.size();
    }
    // What arrives until the peer closes or `ms` pass with nothing new.
    QByteArray read(int ms) {
        QByteArray out;
        char buf[4096];
        for (;;) {
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, ms) <= 0) break;
            const ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
            if (n <= 0) {
                closedByPeer_ = true;
                break;
            }
            out.append(buf, int(n));
        }
        return out;
    }
    // One whole answer (head and the body its Content-Length names), or what came within `ms`.
    QByteArray readAnswer(int ms) {
        QByteArray out;
        char buf[4096];
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        for (;;) {
            const qsizetype head = out.indexOf("\r\n\r\n");
            if (head >= 0) {
                const qsizetype at = out.toLower().indexOf("content-length:");
                const qsizetype eol = at >= 0 ? out.indexOf("\r\n", at) : -1;
                const int length = at >= 0 && eol > at ? out.mid(at + 15, eol - at - 15).trimmed().toInt() : 0;
                if (out.size() >= head + 4 + length) return out;
            }
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
            pollfd p{fd_, POLLIN, 0};
            if (left.count() <= 0 || ::poll(&p, 1, int(left.count())) <= 0) return out;
            const ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
            if (n <= 0) {
                closedByPeer_ = true;
                return out;
            }
            out.append(buf, int(n));
        }
    }
    // True once a read saw the peer close (or reset) the connection.
    bool closedByPeer() const { return closedByPeer_; }

  private:
    int fd_ = -1;
    bool closedByPeer_ = false;
};
