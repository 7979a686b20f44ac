#include "IpSearchWithFixedPort.h"

#include "Log.h"
#include "SocketIo.h"

#include <cerrno>
#include <chrono>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <system_error>

namespace lan {
namespace {

constexpr int kHosts = 256;
constexpr auto kProgressEvery = std::chrono::milliseconds(500);
constexpr auto kProbeCheckEvery = std::chrono::seconds(1);

bool outOfDescriptors(int error) {
    return error == EMFILE || error == ENFILE || error == ENOBUFS;
}

} // namespace

IpSearchWithFixedPort::IpSearchWithFixedPort(int port, std::string prefix) : port(port), prefix_(std::move(prefix)) {
    if (port < 1 || port > 65534) throw std::invalid_argument("port out of range: " + std::to_string(port));
}

IpSearchWithFixedPort::~IpSearchWithFixedPort() {
    *alive_ = false;
    if (worker_.joinable()) {
        Cancel();
        worker_.join();
    }
}

std::optional<std::vector<std::string>> IpSearchWithFixedPort::runSearch() {
    std::lock_guard run(searching_);
    {
        std::lock_guard guard(lists_);
        IP_On_ = {};
        IP_Off_ = {};
    }
    if (!asyncSearch()) {
        log("search cancelled");
        return std::nullopt;
    }
    return IP_On();
}

void IpSearchWithFixedPort::resetCancel() {
    cancel_.drain();
    cancelled_ = false;
}

std::vector<std::string> IpSearchWithFixedPort::SearchIP() {
    resetCancel();
    const std::optional<std::vector<std::string>> Ips = runSearch();
    if (!Ips) return IP_On();
    searchCompleted(*Ips);
    log("Done");
    return *Ips;
}

bool IpSearchWithFixedPort::SearchIPAsync(Post post, std::function<void(const std::vector<std::string>&)> done) {
    if (busy_.exchange(true)) return false;
    if (worker_.joinable()) worker_.join(); // the last search's worker, already finished
    // Here, not on the worker: a cancel that comes before the worker starts must hold.
    resetCancel();
    worker_ = std::thread([this, post = std::move(post), done = std::move(done), alive = alive_]() mutable {
        std::optional<std::vector<std::string>> Ips = runSearch();
        busy_ = false;
        if (!Ips) return;
        // The worker touches nothing of this object after here: the owner may delete it at once.
        post([this, alive, done = std::move(done), Ips = std::move(*Ips)] {
            if (!*alive) return;
            searchCompleted(Ips);
            log("Done");
            if (done) done(Ips);
        });
    });
    return true;
}

void IpSearchWithFixedPort::Cancel() {
    cancelled_ = true;
    cancel_.signal();
}

std::vector<std::string> IpSearchWithFixedPort::IP_On() const {
    std::lock_guard guard(lists_);
    return IP_On_;
}

std::vector<std::string> IpSearchWithFixedPort::IP_Off() const {
    std::lock_guard guard(lists_);
    return IP_Off_;
}

size_t IpSearchWithFixedPort::recorded() const {
    std::lock_guard guard(lists_);
    return IP_On_.size() + IP_Off_.size();
}

void IpSearchWithFixedPort::record(const std::string& ip, bool on) {
    std::lock_guard guard(lists_);
    (on ? IP_On_ : IP_Off_).push_back(ip);
}

bool IpSearchWithFixedPort::asyncSearch() {
    size_t expected = 0;
    Pending pending;
    for (int i = 0; i < kHosts; ++i) {
        expected += 2;
        const std::string ip = prefix_ + std::to_string(i);
        CheckThisIp(ip, pending);
        CheckThisIpPlus(ip, pending);
    }
    auto lastProgress = std::chrono::steady_clock::now() - kProgressEvery;
    auto lastProbeCheck = std::chrono::steady_clock::now();
    std::vector<pollfd> fds;
    for (;;) {
        const size_t done = recorded();
        if (done >= expected) {
            log("search Done");
            return true;
        }
        if (cancelled_) return false;
        const auto now = std::chrono::steady_clock::now();
        if (now - lastProgress >= kProgressEvery) {
            std::lock_guard guard(lists_);
            log("search wait " + std::to_string(IP_On_.size()) + " " + std::to_string(IP_Off_.size()) + " " +
                std::to_string(expected));
            lastProgress = now;
        }
        // Each probe still open says so once a second, as its own check would.
        if (now - lastProbeCheck >= kProbeCheckEvery) {
            for (size_t k = 0; k < pending.running.size() + pending.waiting.size(); ++k)
                log("IP wait");
            lastProbeCheck = now;
        }
        fds.assign(1, pollfd{cancel_.fd(), POLLIN, 0});
        for (const Probe& p : pending.running)
            fds.push_back({p.socket.get(), POLLOUT, 0});
        const int r = ::poll(fds.data(), fds.size(), static_cast<int>(kProgressEvery.count()));
        if (r < 0 && errno != EINTR) throw std::system_error(errno, std::generic_category(), "poll");
        if (r <= 0) continue;
        if (fds[0].revents != 0) return false;
        std::vector<Probe> still;
        for (size_t k = 0; k < pending.running.size(); ++k) {
            Probe& p = pending.running[k];
            if (fds[k + 1].revents == 0) {
                still.push_back(std::move(p));
                continue;
            }
            int error = 0;
            socklen_t length = sizeof error;
            if (::getsockopt(p.socket.get(), SOL_SOCKET, SO_ERROR, &error, &length) != 0) error = errno;
            connectCallback(p, error);
        }
        pending.running = std::move(still);
        startWaiting(pending);
    }
}

void IpSearchWithFixedPort::CheckThisIp(const std::string& ip, Pending& pending) {
    Probe probe{ip, port, {}};
    if (!begin(probe, pending)) pending.waiting.push_back(std::move(probe));
}

void IpSearchWithFixedPort::CheckThisIpPlus(const std::string& ip, Pending& pending) {
    Probe probe{ip, port + 1, {}};
    if (!begin(probe, pending)) pending.waiting.push_back(std::move(probe));
}

bool IpSearchWithFixedPort::begin(Probe& probe, Pending& pending) {
    const auto address = parseIpv4(probe.ip);
    if (!address) {
        connectCallback(probe, EINVAL);
        return true;
    }
    probe.socket.reset(::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_TCP));
    if (!probe.socket) {
        // Out of descriptors: wait for running probes to free some, unless none will.
        if (outOfDescriptors(errno) && !pending.running.empty()) return false;
        connectCallback(probe, errno);
        return true;
    }
    const sockaddr_in to = makeAddress(*address, probe.port);
    if (::connect(probe.socket.get(), reinterpret_cast<const sockaddr*>(&to), sizeof to) == 0) {
        connectCallback(probe, 0);
    } else if (errno == EINPROGRESS) {
        pending.running.push_back(std::move(probe));
    } else {
        connectCallback(probe, errno);
    }
    return true;
}

void IpSearchWithFixedPort::startWaiting(Pending& pending) {
    while (!pending.waiting.empty()) {
        if (!begin(pending.waiting.front(), pending)) return;
        pending.waiting.pop_front();
    }
}

void IpSearchWithFixedPort::connectCallback(Probe& probe, int error) {
    log("Beginning connectCallback");
    sockaddr_in peer{};
    socklen_t length = sizeof peer;
    const bool hasPeer =
        probe.socket && ::getpeername(probe.socket.get(), reinterpret_cast<sockaddr*>(&peer), &length) == 0;
    log("connectCallback 1 " + (hasPeer ? endpointText(peer) : std::string()));
    log("connectCallback 2");
    if (error != 0) {
        log(".client is a failure.");
        record(probe.ip, false);
    } else if (hasPeer) {
        log(".client is connected.");
        record(probe.ip, true);
        log("IP_On " + probe.ip);
    } else {
        log(".client is not connected.");
        record(probe.ip, false);
    }
    // The search never uses the connection; keeping it open would hold a server's only slot.
    probe.socket.reset();
    log("IP Done");
}

} // namespace lan
