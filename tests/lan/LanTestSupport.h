#pragma once

#include "Log.h"
#include "SocketIo.h"
#include "TcpClient.h"
#include "TcpServer.h"

#include <QTest>

#include <arpa/inet.h>
#include <cerrno>
#include <memory>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <random>
#include <string>
#include <sys/socket.h>
#include <system_error>
#include <unistd.h>
#include <vector>

// Helpers shared by the LAN link tests. Everything here talks to 127.0.0.0/8 only.
namespace lantest {

using namespace std::chrono_literals;

// Turns so rare that no marker is ever sent or missed during a test.
inline const lan::KeepAlive kQuiet{std::chrono::minutes(10), std::chrono::minutes(10)};
// The field's rules, 50 times faster: a silent peer is dropped after 700 ms.
inline const lan::KeepAlive kFast{100ms, 200ms};

struct Chunk {
    std::string text;
    int length = 0;
};

// Collects what a Receive handler is given on the link's thread.
class Recorder {
  public:
    void add(const std::string& text, int length) {
        std::lock_guard guard(lock_);
        chunks_.push_back({text, length});
    }
    auto handler() {
        return [this](const std::string& text, int length) { add(text, length); };
    }
    std::vector<Chunk> all() const {
        std::lock_guard guard(lock_);
        return chunks_;
    }
    int count() const {
        std::lock_guard guard(lock_);
        return static_cast<int>(chunks_.size());
    }
    size_t bytes() const {
        std::lock_guard guard(lock_);
        size_t n = 0;
        for (const auto& c : chunks_)
            n += static_cast<size_t>(c.length);
        return n;
    }

  private:
    mutable std::mutex lock_;
    std::vector<Chunk> chunks_;
};

// Captures log lines for the test.
class LogCapture {
  public:
    LogCapture() {
        lan::setLogSink([this](std::string_view line) {
            std::lock_guard guard(lock_);
            lines_.emplace_back(line);
        });
    }
    ~LogCapture() { lan::setLogSink({}); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    int countStartingWith(const std::string& prefix) const {
        std::lock_guard guard(lock_);
        int n = 0;
        for (const auto& l : lines_)
            n += l.rfind(prefix, 0) == 0 ? 1 : 0;
        return n;
    }

  private:
    mutable std::mutex lock_;
    std::vector<std::string> lines_;
};

inline int randomInt(int low, int high) {
    static std::mt19937 generator(std::random_device{}());
    static std::mutex lock;
    std::lock_guard guard(lock);
    return std::uniform_int_distribution<int>(low, high)(generator);
}

// True when nobody holds port or port + 1 on any local address: a wildcard bind fails
// while any 127.0.0.x holds the port, so a search over the whole prefix sees only ours.
inline bool portPairUnused(int port) {
    for (int p : {port, port + 1}) {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in any{};
        any.sin_family = AF_INET;
        any.sin_port = htons(static_cast<uint16_t>(p));
        any.sin_addr.s_addr = htonl(INADDR_ANY);
        const bool free = ::bind(fd, reinterpret_cast<const sockaddr*>(&any), sizeof any) == 0;
        ::close(fd);
        if (!free) return false;
    }
    return true;
}

// Below the ephemeral range, so no outgoing connection holds it; and unused by the other
// tests running beside this one.
inline int randomPort() {
    for (int attempt = 0; attempt < 200; ++attempt) {
        const int p = randomInt(20000, 32000);
        if (portPairUnused(p)) return p;
    }
    return randomInt(20000, 32000);
}
inline std::string randomLoopback() {
    return "127.0.0." + std::to_string(randomInt(2, 250));
}

inline sockaddr_in loopback(const std::string& ip, int port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    ::inet_pton(AF_INET, ip.c_str(), &a.sin_addr);
    return a;
}

inline std::shared_ptr<lan::FixedAddressProvider> addressList(std::vector<std::string> list) {
    return std::make_shared<lan::FixedAddressProvider>(std::move(list));
}

// A listening server on a free pair of ports of `ip`; null when none was found.
inline std::unique_ptr<lan::TcpServer> startServer(const std::string& ip, lan::KeepAlive keepAlive, int& port) {
    for (int attempt = 0; attempt < 50; ++attempt) {
        const int p = randomPort();
        auto server = std::make_unique<lan::TcpServer>(p, AF_INET, SOCK_STREAM, IPPROTO_TCP, keepAlive,
                                                       addressList({"127.0.0.1", ip}));
        try {
            server->StartConnect();
            port = p;
            return server;
        } catch (const std::system_error&) {
            // port taken by someone else; try another
        }
    }
    return nullptr;
}

// Connects `client`, retrying while the server is still on its way back to listening.
inline bool connectClient(lan::TcpClient& client) {
    for (int attempt = 0; attempt < 20; ++attempt) {
        client.StartConnect();
        if (QTest::qWaitFor([&] { return client.IsConnected(); }, 1000)) return true;
    }
    return false;
}

inline bool connectsTo(const std::string& ip, int port) {
    lan::UniqueFd fd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    const sockaddr_in to = loopback(ip, port);
    return ::connect(fd.get(), reinterpret_cast<const sockaddr*>(&to), sizeof to) == 0;
}

// A peer written here with bare sockets, standing in for a client on the two connections.
class RawPeer {
  public:
    bool connect(const std::string& ip, int port) {
        send_.reset(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
        receive_.reset(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
        const sockaddr_in toSend = loopback(ip, port + 1), toReceive = loopback(ip, port);
        return ::connect(send_.get(), reinterpret_cast<const sockaddr*>(&toSend), sizeof toSend) == 0 &&
               ::connect(receive_.get(), reinterpret_cast<const sockaddr*>(&toReceive), sizeof toReceive) == 0;
    }
    bool send(const std::string& bytes) {
        return ::send(send_.get(), bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
    }

  private:
    lan::UniqueFd send_, receive_;
};

// A listener whose accept queue is full: further connects to it hang until it is closed.
class StuckListener {
  public:
    explicit StuckListener(const std::string& ip) {
        listen_.reset(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
        sockaddr_in at = loopback(ip, 0);
        ::bind(listen_.get(), reinterpret_cast<sockaddr*>(&at), sizeof at);
        ::listen(listen_.get(), 0);
        socklen_t length = sizeof at;
        ::getsockname(listen_.get(), reinterpret_cast<sockaddr*>(&at), &length);
        port_ = ntohs(at.sin_port);
        for (int i = 0; i < 4 && !stuck_; ++i) {
            lan::UniqueFd fd(::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
            ::connect(fd.get(), reinterpret_cast<sockaddr*>(&at), sizeof at);
            pollfd p{fd.get(), POLLOUT, 0};
            stuck_ = ::poll(&p, 1, 300) == 0;
            fillers_.push_back(std::move(fd));
        }
    }
    int port() const { return port_; }
    bool stuck() const { return stuck_; }

  private:
    lan::UniqueFd listen_;
    std::vector<lan::UniqueFd> fillers_;
    int port_ = 0;
    bool stuck_ = false;
};

// A connected server and client on a fresh loopback address.
struct Link {
    std::string ip = randomLoopback();
    int port = 0;
    std::unique_ptr<lan::TcpServer> server;
    std::unique_ptr<lan::TcpClient> client;

    bool open(lan::KeepAlive serverRules, lan::KeepAlive clientRules, bool debug = false) {
        server = startServer(ip, serverRules, port);
        if (!server) return false;
        client = std::make_unique<lan::TcpClient>(ip, port, AF_INET, SOCK_STREAM, IPPROTO_TCP, clientRules);
        client->debug = debug;
        return connectClient(*client) && QTest::qWaitFor([&] { return server->IsConnected(); }, 5000);
    }
};

} // namespace lantest
