#include "TcpClient.h"

#include "Log.h"
#include "SocketIo.h"

#include <stdexcept>

namespace lan {

TcpClient::TcpClient(std::string ip, int port, int family, int type, int protocol,
                     KeepAlive keepAlive)
    : IP(std::move(ip)), Port(port), family(family), type(type), protocol(protocol),
      keepAlive_(keepAlive) {
    if (port < 1 || port > 65534)
        throw std::invalid_argument("port out of range: " + std::to_string(port));
    if (family != AF_INET || type != SOCK_STREAM)
        throw std::invalid_argument("only IPv4 stream sockets are supported");
}

TcpClient::~TcpClient() { halt(); }

void TcpClient::StartConnect() {
    if (onLinkThread(this))
        throw std::logic_error("StartConnect called from the link's own thread");
    halt();
    UniqueFd send(::socket(family, type | SOCK_CLOEXEC, protocol));
    UniqueFd receive(::socket(family, type | SOCK_CLOEXEC, protocol));
    if (!send || !receive) {
        log("socket failed: " + errorText(errno));
        return;
    }
    std::lock_guard guard(control_);
    stop_ = std::make_unique<Waker>();
    thread_connect = std::thread(&TcpClient::run, this, std::move(send), std::move(receive),
                                 std::cref(*stop_));
}

void TcpClient::run(UniqueFd send, UniqueFd receive, const Waker &stop) {
    markLinkThread(this);
    const auto server = parseIpv4(IP);
    if (!server) {
        log("not an IPv4 address: " + IP);
        return;
    }
    int error = connectUntilStopped(send.get(), makeAddress(*server, Port + 1), stop);
    if (error == 0)
        error = connectUntilStopped(receive.get(), makeAddress(*server, Port), stop);
    if (error != 0) {
        if (error != ECANCELED)
            log("connect to " + IP + " failed: " + errorText(error));
        return;
    }
    log("連線成功");

    LinkSession::Config config{keepAlive_, &Receive, &debug, nullptr, false, this};
    auto session = std::make_shared<LinkSession>(std::move(send), std::move(receive), config);
    {
        std::lock_guard guard(sessionLock_);
        session_ = session;
    }
    session->runUntilEnded(stop);
    std::lock_guard guard(sessionLock_);
    session_.reset();
}

void TcpClient::halt() {
    std::thread t;
    std::unique_ptr<Waker> stop;
    {
        std::lock_guard guard(control_);
        if (stop_)
            stop_->signal();
        if (onLinkThread(this))
            return; // the owner's next StartConnect, Dispose or the destructor joins
        t = std::move(thread_connect);
        stop = std::move(stop_);
    }
    if (t.joinable())
        t.join();
}

std::shared_ptr<LinkSession> TcpClient::current() const {
    std::lock_guard guard(sessionLock_);
    return session_;
}

void TcpClient::StopConnect() {
    if (auto s = current())
        s->end();
}

bool TcpClient::IsConnected() const {
    auto s = current();
    return s && s->connected();
}

void TcpClient::Send(const std::string &msg) {
    if (auto s = current())
        s->send(msg);
}

void TcpClient::Dispose() {
    log("Called");
    halt();
}

float TcpClient::aliveCount() const {
    auto s = current();
    return s && s->connected() ? s->aliveCount() : 0.0f;
}

} // namespace lan
