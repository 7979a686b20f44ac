#pragma once

#include "Fd.h"
#include "LinkSession.h"
#include "LocalAddressProvider.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <thread>

namespace lan {

// Listening end of the link: accepts one client on Port (server to client) and Port + 1
// (client to server), and listens again by itself whenever that client is lost.
class TcpServer {
public:
    // Port must leave room for Port + 1. Only IPv4 stream sockets are supported.
    explicit TcpServer(int Port, int family = AF_INET, int type = SOCK_STREAM,
                       int protocol = IPPROTO_TCP, KeepAlive keepAlive = {},
                       std::shared_ptr<const LocalAddressProvider> addresses = nullptr);
    ~TcpServer();
    TcpServer(const TcpServer &) = delete;
    TcpServer &operator=(const TcpServer &) = delete;

    ReceiveHandlers Receive;
    // Set by the owner: the link's loops end at their next turn and the server stays down.
    std::atomic<bool> ConnectionKill{false};

    // Ends any earlier link first. Throws when the address list holds fewer than two
    // addresses, its second is not IPv4, or the listening sockets cannot be opened.
    void StartConnect();
    // Ends the current connection; the server then listens again.
    void StopConnect();
    bool IsConnected() const;
    void Send(const std::string &msg);
    void Dispose();

    // Keep-alive credit of the current connection; 0 when there is none.
    float aliveCount() const;

private:
    struct Listeners {
        UniqueFd send;
        UniqueFd receive;
    };

    Listeners openListeners();
    void run(Listeners listeners, const Waker &stop);
    void halt();
    std::shared_ptr<LinkSession> current() const;

    const int Port;
    const int family;
    const int type;
    const int protocol;
    const KeepAlive keepAlive_;
    const std::shared_ptr<const LocalAddressProvider> addresses_;

    std::mutex control_; // guards thread_connect and stop_
    std::thread thread_connect;
    std::unique_ptr<Waker> stop_;
    mutable std::mutex sessionLock_;
    std::shared_ptr<LinkSession> session_;
};

} // namespace lan
