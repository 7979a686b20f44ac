#pragma once

#include "Fd.h"
#include "LinkSession.h"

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
class TcpClient {
public:
    // port must leave room for port + 1. Only IPv4 stream sockets are supported.
    TcpClient(std::string ip, int port, int family = AF_INET, int type = SOCK_STREAM,
              int protocol = IPPROTO_TCP, KeepAlive keepAlive = {});
    ~TcpClient();
    TcpClient(const TcpClient &) = delete;
    TcpClient &operator=(const TcpClient &) = delete;

    ReceiveHandlers Receive;
    // While true this side sends no keep-alive markers (the server will drop it).
    std::atomic<bool> debug{false};

    // Ends any earlier link, then connects in the background; returns at once.
    void StartConnect();
    void StopConnect();
    bool IsConnected() const;
    void Send(const std::string &msg);
    void Dispose();

    // Keep-alive credit of the current connection; 0 when there is none.
    float aliveCount() const;

private:
    void run(UniqueFd send, UniqueFd receive, const Waker &stop);
    void halt();
    std::shared_ptr<LinkSession> current() const;

    const std::string IP;
    const int Port;
    const int family;
    const int type;
    const int protocol;
    const KeepAlive keepAlive_;

    std::mutex control_; // guards thread_connect and stop_
    std::thread thread_connect;
    std::unique_ptr<Waker> stop_;
    mutable std::mutex sessionLock_;
    std::shared_ptr<LinkSession> session_;
};

} // namespace lan
