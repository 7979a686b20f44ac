#include "LinkSession.h"

#include "Log.h"
#include "SocketIo.h"
#include "Utf8.h"

#include <array>
#include <cerrno>
#include <poll.h>
#include <sstream>
#include <sys/socket.h>

namespace lan {
namespace {
thread_local const void* currentOwner = nullptr;
} // namespace

bool onLinkThread(const void* owner) noexcept {
    return owner && currentOwner == owner;
}
void markLinkThread(const void* owner) noexcept {
    currentOwner = owner;
}

LinkSession::LinkSession(UniqueFd socketSend, UniqueFd socketReceive, Config config)
    : socket_send(std::move(socketSend)), socket_receive(std::move(socketReceive)), config_(config) {}

LinkSession::~LinkSession() {
    end();
    for (std::thread* t : {&thread_receive, &thread_alive}) {
        if (!t->joinable()) continue;
        if (t->get_id() == std::this_thread::get_id())
            t->detach(); // only reachable by misuse; joining would never return
        else
            t->join();
    }
}

bool LinkSession::runUntilEnded(const Waker& stop) {
    thread_receive = std::thread([this] {
        markLinkThread(config_.owner);
        receiveLoop();
    });
    thread_alive = std::thread([this] {
        markLinkThread(config_.owner);
        aliveLoop();
    });
    bool stopped = false;
    for (;;) {
        pollfd p[2] = {{stop.fd(), POLLIN, 0}, {ended_.fd(), POLLIN, 0}};
        if (::poll(p, 2, -1) < 0 && errno == EINTR) continue;
        stopped = p[0].revents != 0;
        break;
    }
    end();
    thread_receive.join();
    thread_alive.join();
    return stopped;
}

void LinkSession::end() noexcept {
    if (dead_.exchange(true)) return;
    ended_.signal();
    // Shut down, not close: the threads may still be inside a call on these descriptors.
    ::shutdown(socket_send.get(), SHUT_RDWR);
    ::shutdown(socket_receive.get(), SHUT_RDWR);
}

bool LinkSession::send(std::string_view bytes) {
    if (dead_) return false;
    return sendLocked(bytes);
}

bool LinkSession::sendLocked(std::string_view bytes) {
    std::lock_guard guard(sendLock_);
    return !dead_ && sendAll(socket_send.get(), bytes);
}

float LinkSession::aliveCount() const {
    std::lock_guard guard(locker);
    return aliveCount_;
}

void LinkSession::receiveLoop() {
    for (;;) {
        if (killed()) {
            end();
            return;
        }
        const Wait w = waitFor(socket_receive.get(), POLLIN, ended_);
        if (w == Wait::Stopped) return;
        std::array<char, kChunkSize> buffer;
        const ssize_t n = ::recv(socket_receive.get(), buffer.data(), buffer.size(), 0);
        if (n > 0) {
            const std::string text = decodeUtf8({buffer.data(), static_cast<size_t>(n)});
            if (text.find(kAliveMarker) != std::string::npos) {
                std::lock_guard guard(locker);
                aliveCount_ = kAliveCredit;
            } else if (config_.handlers) {
                (*config_.handlers)(text, static_cast<int>(n));
            }
            continue;
        }
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (n < 0 && !dead_) log("receive failed: " + errorText(errno));
        end();
        return;
    }
}

void LinkSession::aliveLoop() {
    {
        std::lock_guard guard(locker);
        aliveCount_ = kAliveCredit;
    }
    if (ended_.waitFor(config_.keepAlive.firstTurn)) return;
    for (;;) {
        if (killed()) {
            end();
            return;
        }
        {
            std::lock_guard guard(locker);
            if (config_.logAlive) {
                std::ostringstream line;
                line << "ALIVE" << aliveCount_;
                log(line.str());
            }
            bool failed = false;
            const bool quiet = config_.noMarkers && config_.noMarkers->load();
            if (!dead_ && !quiet) failed = !sendLocked(kAliveMarker);
            aliveCount_ -= kAliveCost;
            if (failed || aliveCount_ < 0) {
                end();
                return;
            }
        }
        if (ended_.waitFor(config_.keepAlive.period)) return;
    }
}

} // namespace lan
