#pragma once

#include "Fd.h"
#include "LinkSession.h"

#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace lan {

// What both ends of the link share: the connect thread, its stop signal and the live session.
class LinkEnd {
  public:
    LinkEnd(const LinkEnd&) = delete;
    LinkEnd& operator=(const LinkEnd&) = delete;

    void StopConnect();
    bool IsConnected() const;
    void Send(const std::string& msg);
    void Dispose();
    // Keep-alive credit of the current connection; 0 when there is none.
    float aliveCount() const;

  protected:
    // Port must leave room for Port + 1. Only IPv4 stream sockets are supported.
    LinkEnd(int port, int family, int type, int protocol, KeepAlive keepAlive);
    // Derived ends call halt() in their own destructors, while their members still live.
    ~LinkEnd() = default;

    const void* linkOwner() const noexcept { return this; }
    bool onOwnThread() const noexcept { return onLinkThread(linkOwner()); }

    // Starts the connect thread; body receives the stop signal that halt() raises.
    template <typename Body> void launch(Body body) {
        std::lock_guard guard(control_);
        stop_ = std::make_unique<Waker>();
        thread_connect = std::thread(std::move(body), std::cref(*stop_));
    }
    // Signals the link to end and joins its thread, unless called from that thread.
    void halt();
    std::shared_ptr<LinkSession> current() const;
    void setSession(std::shared_ptr<LinkSession> session);

    const int Port;
    const int family;
    const int type;
    const int protocol;
    const KeepAlive keepAlive_;

  private:
    std::mutex control_; // guards thread_connect and stop_
    std::thread thread_connect;
    std::unique_ptr<Waker> stop_;
    mutable std::mutex sessionLock_;
    std::shared_ptr<LinkSession> session_;
};

} // namespace lan
