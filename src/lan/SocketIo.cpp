#include "SocketIo.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <system_error>

namespace lan {

std::string errorText(int error) {
    return std::system_category().message(error);
}

std::optional<in_addr> parseIpv4(const std::string& text) {
    in_addr address{};
    if (::inet_pton(AF_INET, text.c_str(), &address) != 1) return std::nullopt;
    return address;
}

sockaddr_in makeAddress(in_addr address, int port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr = address;
    return a;
}

std::string endpointText(const sockaddr_in& address) {
    char text[INET_ADDRSTRLEN] = {};
    ::inet_ntop(AF_INET, &address.sin_addr, text, sizeof text);
    return std::string(text) + ":" + std::to_string(ntohs(address.sin_port));
}

Wait waitFor(int fd, short events, const Waker& stop, int timeoutMs) {
    for (;;) {
        pollfd p[2] = {{stop.fd(), POLLIN, 0}, {fd, events, 0}};
        int r = ::poll(p, 2, timeoutMs);
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) return Wait::Failed;
        if (r == 0) return Wait::TimedOut;
        if (p[0].revents != 0) return Wait::Stopped;
        return Wait::Ready;
    }
}

namespace {

bool setBlocking(int fd, bool blocking) {
    int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0) return false;
    flags = blocking ? (flags & ~O_NONBLOCK) : (flags | O_NONBLOCK);
    return ::fcntl(fd, F_SETFL, flags) == 0;
}

} // namespace

int connectUntilStopped(int fd, const sockaddr_in& to, const Waker& stop) {
    if (!setBlocking(fd, false)) return errno;
    int error = 0;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&to), sizeof to) != 0) {
        error = errno;
        if (error == EINPROGRESS) {
            switch (waitFor(fd, POLLOUT, stop)) {
            case Wait::Stopped:
                return ECANCELED;
            case Wait::Failed:
                return errno;
            default:
                break;
            }
            socklen_t length = sizeof error;
            if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0) error = errno;
        }
    }
    if (error == 0 && !setBlocking(fd, true)) error = errno;
    return error;
}

UniqueFd acceptUntilStopped(int listenFd, const Waker& stop, int& error) {
    for (;;) {
        switch (waitFor(listenFd, POLLIN, stop)) {
        case Wait::Stopped:
            error = ECANCELED;
            return {};
        case Wait::Failed:
            error = errno;
            return {};
        default:
            break;
        }
        int fd = ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd >= 0) {
            error = 0;
            return UniqueFd(fd);
        }
        // The peer may have given up between poll and accept; keep listening.
        if (errno == EINTR || errno == EAGAIN || errno == ECONNABORTED) continue;
        error = errno;
        return {};
    }
}

bool sendAll(int fd, std::string_view data) {
    while (!data.empty()) {
        ssize_t n = ::send(fd, data.data(), data.size(), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

} // namespace lan
