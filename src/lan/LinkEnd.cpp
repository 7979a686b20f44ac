#include "LinkEnd.h"

#include "Log.h"

#include <netinet/in.h>
#include <stdexcept>
#include <sys/socket.h>

namespace lan {

LinkEnd::LinkEnd(int port, int family_, int type_, int protocol_, KeepAlive keepAlive)
    : Port(port), family(family_), type(type_), protocol(protocol_), keepAlive_(keepAlive) {
    if (port < 1 || port > 65534) throw std::invalid_argument("port out of range: " + std::to_string(port));
    if (family != AF_INET || type != SOCK_STREAM) throw std::invalid_argument("only IPv4 stream sockets are supported");
}

void LinkEnd::halt() {
    std::thread t;
    std::unique_ptr<Waker> stop;
    {
        std::lock_guard guard(control_);
        if (stop_) stop_->signal();
        if (onOwnThread()) return; // the owner's next StartConnect, Dispose or the destructor joins
        t = std::move(thread_connect);
        stop = std::move(stop_);
    }
    if (t.joinable()) t.join();
}

std::shared_ptr<LinkSession> LinkEnd::current() const {
    std::lock_guard guard(sessionLock_);
    return session_;
}

void LinkEnd::setSession(std::shared_ptr<LinkSession> session) {
    std::lock_guard guard(sessionLock_);
    session_ = std::move(session);
}

void LinkEnd::StopConnect() {
    if (auto s = current()) s->end();
}

bool LinkEnd::IsConnected() const {
    auto s = current();
    return s && s->connected();
}

void LinkEnd::Send(const std::string& msg) {
    if (auto s = current()) s->send(msg);
}

void LinkEnd::Dispose() {
    log("Called");
    halt();
}

float LinkEnd::aliveCount() const {
    auto s = current();
    return s && s->connected() ? s->aliveCount() : 0.0f;
}

} // namespace lan
