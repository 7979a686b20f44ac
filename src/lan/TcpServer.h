#pragma once

#include "LinkEnd.h"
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
class TcpServer : public LinkEnd {
  public:
    // Port must leave room for Port + 1. Only IPv4 stream sockets are supported.
    explicit TcpServer(int Port, int family = AF_INET, int type = SOCK_STREAM, int protocol = IPPROTO_TCP,
                       KeepAlive keepAlive = {}, std::shared_ptr<const LocalAddressProvider> addresses = nullptr);
    ~TcpServer();

    ReceiveHandlers Receive;
    // Set by the owner: the link's loops end at their next turn and the server stays down.
    std::atomic<bool> ConnectionKill{false};

    // Ends any earlier link first. Throws when the address list holds fewer than two
    // addresses, its second is not IPv4, or the listening sockets cannot be opened.
    void StartConnect();
    // StopConnect ends the current connection; the server then listens again.

  private:
    struct Listeners {
        UniqueFd send;
        UniqueFd receive;
    };

    Listeners openListeners();
    void run(Listeners listeners, const Waker& stop);

    const std::shared_ptr<const LocalAddressProvider> addresses_;
};

} // namespace lan
