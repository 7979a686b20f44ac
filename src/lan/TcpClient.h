#pragma once

#include "LinkEnd.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <thread>

namespace lan {

// Connecting end of the link: sends on a connection to Port + 1 and receives on one to Port.
// It never reconnects by itself.
class TcpClient : public LinkEnd {
  public:
    // port must leave room for port + 1. Only IPv4 stream sockets are supported.
    TcpClient(std::string ip, int port, int family = AF_INET, int type = SOCK_STREAM, int protocol = IPPROTO_TCP,
              KeepAlive keepAlive = {});
    ~TcpClient();

    ReceiveHandlers Receive;
    // While true this side sends no keep-alive markers (the server will drop it).
    std::atomic<bool> debug{false};

    // Ends any earlier link, then connects in the background; returns at once.
    void StartConnect();

  private:
    void run(UniqueFd send, UniqueFd receive, const Waker& stop);

    const std::string IP;
};

} // namespace lan
